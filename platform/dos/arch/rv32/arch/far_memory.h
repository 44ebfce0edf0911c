// The program's own segment and bytes outside it (the BIOS data area, the
// environment block, the video buffer), through the interpreter: the RV32
// image reaches only its own segment. Found before platform/dos/'s own
// header of this name by the include path of the 8086 build.
#pragma once

#include <stdint.h>

#include "arch/machine_call.h"

namespace dos {

inline uint8_t far_load(uint16_t segment, uint16_t offset) {
    return static_cast<uint8_t>(rv32::machine_call(rv32::call::far_load, segment, offset));
}

// The program's segment, which the interpreter keeps in the image's header
// (platform/dos8086/image.ld): no machine call.
extern "C" const uint16_t __program_segment;

inline uint16_t far_load_word(uint16_t segment, uint16_t offset) {
    // The program's own segment is the image's memory: a load of its own.
    if (segment == __program_segment) return *reinterpret_cast<const volatile uint16_t*>(uintptr_t{offset});
    return static_cast<uint16_t>(rv32::machine_call(rv32::call::far_load_word, segment, offset));
}

inline void far_store(uint16_t segment, uint16_t offset, uint8_t value) {
    rv32::machine_call(rv32::call::far_store, segment, offset, value);
}

// `count` cells at segment:offset: each character of `characters` with
// `attribute` behind it, in one call.
inline void far_store_cells(uint16_t segment, uint16_t offset, const uint8_t* characters, uint16_t count,
                            uint8_t attribute) {
    rv32::machine_call(rv32::call::far_store_cells, segment, offset, reinterpret_cast<uintptr_t>(characters), count,
                       attribute);
}

// From this call on, every far_load, far_store and far_store_cells of
// `segment` (the page of IBM's Colour Graphics Adapter) makes each access
// in a horizontal retrace (the 386 programs' arch/far_memory.h tells why):
// the interpreter compares the segment where it makes the access, so an
// access of the video memory is one plain machine call on every adapter.
inline void wait_for_retraces_at(uint16_t segment) {
    rv32::machine_call(rv32::call::wait_for_retraces, segment);
}

// The accesses of the video memory: far_load, far_store and
// far_store_cells, which wait where they must.
inline uint8_t video_memory_load(uint16_t segment, uint16_t offset) {
    return far_load(segment, offset);
}
inline void video_memory_store(uint16_t segment, uint16_t offset, uint8_t value) {
    far_store(segment, offset, value);
}
inline void video_memory_store_cells(uint16_t segment, uint16_t offset, const uint8_t* characters, uint16_t count,
                                     uint8_t attribute) {
    far_store_cells(segment, offset, characters, count, attribute);
}

// The program's own segment: that of its PSP, the interpreter and the image.
inline uint16_t own_segment() {
    return __program_segment;
}

}  // namespace dos
