// The program's own segment and bytes outside it: the BIOS data area, the
// environment block, the video buffer. FS is loaded for each access; the
// compiler never uses it, so nothing else has to be saved.
#pragma once

#include <stdint.h>

#include "platform/machine.h"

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

inline void far_store_word(uint16_t segment, uint16_t offset, uint16_t value) {
    asm volatile("mov %w0, %%fs\n\tmovw %2, %%fs:(%1)"
                 :
                 : "r"(segment), "r"(static_cast<uint32_t>(offset)), "r"(value)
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

// IBM's Colour Graphics Adapter shows snow where the processor reaches its
// video memory while the adapter reads it for the display, which it does
// not during a horizontal retrace. The wait lets the retrace under way end
// (status port 3DAh, bit 0 set) and then, with interrupts off, waits for
// the next to begin, so that the access that follows at once has the whole
// retrace; retrace_done() turns interrupts on again after it. In the
// vertical sync (bit 3 set) it does not wait: the blanking goes on for 22
// lines behind it in the BIOS's text modes, so a run of cells is stored
// there as fast as it goes instead of waiting for the vertical blanking
// to end.
inline void wait_for_retrace() {
    asm volatile(
        "mov $0x3DA, %%dx\n"
        "1:\tin %%dx, %%al\n\ttest $8, %%al\n\tjnz 3f\n\ttest $1, %%al\n\tjnz 1b\n\t"
        "cli\n"
        "2:\tin %%dx, %%al\n\ttest $1, %%al\n\tjz 2b\n"
        "3:"
        :
        :
        : "eax", "edx", "cc", "memory");
}
inline void retrace_done() {
    asm volatile("sti" ::: "memory");
}

// The CGA's mode select register (port 3D8h).
inline void set_cga_mode(uint8_t value) {
    asm volatile("outb %0, %1" : : "a"(value), "Nd"(uint16_t{0x3D8}) : "memory");
}

// The accesses of the video memory: those of the segment named by
// set_retrace_segment (the CGA's page, or FFFFh for none) make each access
// in a retrace of its own; a cell, character and attribute, is one word
// there. Until the segment is named (0 until then, no video page's),
// none is made: the load gives a value past a byte, the stores true.
// Nothing is made past the page's 4000 bytes: a load there gives 0, and
// the cells stop at its end.
inline uint16_t retrace_segment = 0;
inline void set_retrace_segment(uint16_t segment) {
    retrace_segment = segment;
}
inline uint16_t video_memory_load(uint16_t segment, uint16_t offset) {
    if (offset >= machine::video_page_bytes) return 0;
    if (retrace_segment == 0) return 0x100;
    if (segment != retrace_segment) return far_load(segment, offset);
    wait_for_retrace();
    uint8_t value = far_load(segment, offset);
    retrace_done();
    return value;
}
inline bool video_memory_store(uint16_t segment, uint16_t offset, uint8_t value) {
    if (offset >= machine::video_page_bytes) return false;
    if (retrace_segment == 0) return true;
    if (segment != retrace_segment) {
        far_store(segment, offset, value);
        return false;
    }
    wait_for_retrace();
    far_store(segment, offset, value);
    retrace_done();
    return false;
}
inline bool video_memory_store_cells(uint16_t segment, uint16_t offset, const uint8_t* characters, uint16_t count,
                                     uint8_t attribute) {
    if (offset >= machine::video_page_bytes) return false;
    uint16_t room = static_cast<uint16_t>((machine::video_page_bytes - offset) / 2);
    if (count > room) count = room;
    if (retrace_segment == 0) return true;
    if (segment != retrace_segment) {
        far_store_cells(segment, offset, characters, count, attribute);
        return false;
    }
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t cell = static_cast<uint16_t>(attribute << 8 | characters[i]);
        wait_for_retrace();
        far_store_word(segment, static_cast<uint16_t>(offset + 2 * i), cell);
        retrace_done();
    }
    return false;
}

// The 386 programs store a blank screen's cells themselves
// (machine::bios_blank_rows answers no): on a 386 that is quick even with
// a CGA's waits, and the call to the BIOS would not fit into TAVCOLOR's
// 16 KiB.
constexpr bool blank_rows_by_bios = false;

// The program's own segment: that of its PSP, its code, data and stack.
inline uint16_t own_segment() {
    uint16_t segment;
    asm("mov %%cs, %0" : "=r"(segment));
    return segment;
}

}  // namespace dos
