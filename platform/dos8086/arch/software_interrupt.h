// How the RV32 image raises a software interrupt: it hands the registers to
// the interpreter, which executes the INT. Found before platform/dos/'s own
// header of this name by the include path of the 8086 build.
#pragma once

#include <stdint.h>

#include "arch/machine_call.h"
#include "platform/dos/registers.h"

namespace dos {

// AX-DX go to the interpreter in a1-a4 and come back in a0-a3, the low
// byte of the flags in a4: no register block in memory.
template <uint8_t vector>
inline Result interrupt(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    register uint32_t r0 asm("a0") = vector;
    register uint32_t r1 asm("a1") = ax;
    register uint32_t r2 asm("a2") = bx;
    register uint32_t r3 asm("a3") = cx;
    register uint32_t r4 asm("a4") = dx;
    register uint32_t r7 asm("a7") = rv32::call::register_interrupt;
    asm volatile("ecall" : "+r"(r0), "+r"(r1), "+r"(r2), "+r"(r3), "+r"(r4) : "r"(r7) : "memory");
    return Result{(r4 & rv32::carry_flag) != 0, (r4 & rv32::zero_flag) != 0, static_cast<uint16_t>(r0),
                  static_cast<uint16_t>(r1),    static_cast<uint16_t>(r2),   static_cast<uint16_t>(r3)};
}

// INT 21h AX=2901h: parses a file name at DS:SI into the file control
// block at ES:DI, leading separators skipped; returns SI, behind the name.
inline uint16_t parse_file_name(uint16_t text, uint16_t fcb) {
    rv32::Registers r{0x2901, 0, 0, 0, text, fcb, 0};
    rv32::software_interrupt(0x21, r);
    return r.si;
}

}  // namespace dos
