// The program's own segment and bytes outside it: the BIOS data area, the
// environment block, the video buffer. FS is loaded for each access; the
// compiler never uses it, so nothing else has to be saved.
#pragma once

#include <stdint.h>

namespace dos {

inline uint8_t far_load(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("mov %w1, %%fs\n\tmovb %%fs:(%2), %0"
                 : "=q"(value)
                 : "r"(segment), "r"(static_cast<uint32_t>(offset))
                 : "memory");
    return value;
}

inline uint16_t far_load_word(uint16_t segment, uint16_t offset) {
    uint16_t value;
    asm volatile("mov %w1, %%fs\n\tmovw %%fs:(%2), %0"
                 : "=r"(value)
                 : "r"(segment), "r"(static_cast<uint32_t>(offset))
                 : "memory");
    return value;
}

inline void far_store(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("mov %w0, %%fs\n\tmovb %2, %%fs:(%1)"
                 :
                 : "r"(segment), "r"(static_cast<uint32_t>(offset)), "q"(value)
                 : "memory");
}

// `count` cells at segment:offset: each character of `characters` with
// `attribute` behind it.
inline void far_store_cells(uint16_t segment, uint16_t offset, const uint8_t* characters, uint16_t count,
                            uint8_t attribute) {
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t at = static_cast<uint16_t>(offset + 2 * i);
        far_store(segment, at, characters[i]);
        far_store(segment, static_cast<uint16_t>(at + 1), attribute);
    }
}

// The program's own segment: that of its PSP, its code, data and stack.
inline uint16_t own_segment() {
    uint16_t segment;
    asm("mov %%cs, %0" : "=r"(segment));
    return segment;
}

}  // namespace dos
