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

// The accesses of the video memory: those of the segment named by
// set_retrace_segment (the page of IBM's Colour Graphics Adapter) make
// each access in a horizontal retrace (the 386 programs' arch/far_memory.h
// tells why). The interpreter compares the segment where it makes the
// access, so an access is one plain machine call on every adapter. Until
// the segment is named, none is made: the load gives a value past a byte,
// the stores true. The interpreter keeps them to the page's 4000 bytes, as
// it has the offset in a register anyway: a load past it gives 0, the cells
// stop at its end.
// The CGA's mode select register (port 3D8h), which the interpreter sets.
inline void set_cga_mode(uint8_t value) {
    rv32::machine_call(rv32::call::cga_mode, value);
}
inline void set_retrace_segment(uint16_t segment) {
    rv32::machine_call(rv32::call::retrace_segment, segment);
}
inline uint16_t video_memory_load(uint16_t segment, uint16_t offset) {
    return static_cast<uint16_t>(rv32::machine_call(rv32::call::video_load, segment, offset));
}
inline bool video_memory_store(uint16_t segment, uint16_t offset, uint8_t value) {
    return rv32::machine_call(rv32::call::video_store, segment, offset, value) != 0;
}
inline bool video_memory_store_cells(uint16_t segment, uint16_t offset, const uint8_t* characters, uint16_t count,
                                     uint8_t attribute) {
    return rv32::machine_call(rv32::call::video_store_cells, segment, offset, reinterpret_cast<uintptr_t>(characters),
                              count, attribute) != 0;
}

// The 8086 programs have the BIOS blank the screen where it can
// (machine::bios_blank_rows): one call instead of a store and, on a CGA, a
// retrace for each of its 2000 cells.
constexpr bool blank_rows_by_bios = true;

// The program's own segment: that of its PSP, the interpreter and the image.
inline uint16_t own_segment() {
    return __program_segment;
}

}  // namespace dos
