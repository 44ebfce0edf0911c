// How the 386 programs raise a software interrupt: the INT instruction
// itself, with the registers loaded by the compiler.
#pragma once

#include <stdint.h>

#include "platform/dos/registers.h"

namespace dos {

template <uint8_t vector>
[[gnu::always_inline]] inline Result interrupt(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    // The outputs are plain values, put together after the INT: a Result
    // the caller ignores then costs no stores (one filled in by the asm
    // lives in memory, which the next INT's "memory" clobber keeps alive).
    bool carry, zero;
    asm volatile("int %[v]"
                 : "=@ccc"(carry), "=@ccz"(zero), "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx)
                 : [v] "i"(vector)
                 : "memory");
    return Result{carry, zero, ax, bx, cx, dx};
}

// INT 21h AX=2901h: parses a file name at DS:SI into the file control
// block at ES:DI, leading separators skipped; returns SI, behind the name.
[[gnu::always_inline]] inline uint16_t parse_file_name(uint16_t text, uint16_t fcb) {
    uint32_t si = text;
    uint32_t ax = 0x2901;
    asm volatile("int $0x21" : "+S"(si), "+a"(ax) : "D"(static_cast<uint32_t>(fcb)) : "memory", "cc");
    return static_cast<uint16_t>(si);
}

}  // namespace dos
