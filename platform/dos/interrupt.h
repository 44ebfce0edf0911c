// Software interrupts into DOS and the BIOS with the registers they read
// and write. DS and ES are the program's own segment throughout.
#pragma once

#include <stdint.h>

namespace dos {

struct Registers {
    uint16_t ax;
    uint16_t bx;
    uint16_t cx;
    uint16_t dx;
    uint16_t si;
    uint16_t di;
};

inline uint8_t high(uint16_t word) { return static_cast<uint8_t>(word >> 8); }
inline uint8_t low(uint16_t word) { return static_cast<uint8_t>(word & 0xFF); }

// Raises interrupt `vector` with `r` and gives back the carry flag, which
// DOS sets on failure (AX then holds the error code).
template <uint8_t vector>
inline bool interrupt(Registers& r) {
    bool carry;
    asm volatile("int %[v]"
                 : "=@ccc"(carry), "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di)
                 : [v] "i"(vector)
                 : "memory", "cc");
    return carry;
}

// The same for the services that report through the zero flag (the
// keyboard BIOS's check for a key): true when ZF is set.
template <uint8_t vector>
inline bool interrupt_zero(Registers& r) {
    bool zero;
    asm volatile("int %[v]"
                 : "=@ccz"(zero), "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di)
                 : [v] "i"(vector)
                 : "memory", "cc");
    return zero;
}

inline bool dos_call(Registers& r) { return interrupt<0x21>(r); }

}  // namespace dos
