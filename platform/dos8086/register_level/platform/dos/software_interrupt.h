// How the RV32 image raises a software interrupt: it hands the registers to
// the interpreter, which executes the INT. Found before platform/dos/'s own
// header of this name by the include path of the 8086 build.
#pragma once

#include <stdint.h>

#include "platform/dos/registers.h"
#include "platform/dos8086/machine_call.h"

namespace dos {

template <uint8_t vector>
inline Result interrupt(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    rv32::Registers r{ax, bx, cx, dx, 0, 0, 0};
    rv32::software_interrupt(vector, r);
    return Result{(r.flags & rv32::carry_flag) != 0, (r.flags & rv32::zero_flag) != 0, r.ax, r.bx, r.cx, r.dx};
}

// INT 21h AX=2901h: parses a file name at DS:SI into the file control
// block at ES:DI, leading separators skipped; returns SI, behind the name.
inline uint16_t parse_file_name(uint16_t text, uint16_t fcb) {
    rv32::Registers r{0x2901, 0, 0, 0, text, fcb, 0};
    rv32::software_interrupt(0x21, r);
    return r.si;
}

}  // namespace dos
