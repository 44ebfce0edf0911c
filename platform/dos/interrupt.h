// Software interrupts into DOS and the BIOS. Each call site is inlined to
// the few register loads its service needs (the machine layer is most of
// the smallest program). DS and ES are the program's own segment throughout.
#pragma once

#include <stdint.h>

namespace dos {

inline uint8_t high(uint16_t word) {
    return static_cast<uint8_t>(word >> 8);
}
inline uint8_t low(uint16_t word) {
    return static_cast<uint8_t>(word & 0xFF);
}

// What a service leaves in AX-DX and the flags DOS and the BIOS report in:
// carry (DOS: failed, AX the error code) and zero (the BIOS: no key).
struct Result {
    bool carry;
    bool zero;
    uint16_t ax, bx, cx, dx;
};

template <uint8_t vector>
[[gnu::always_inline]] inline Result interrupt(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Result r;
    asm volatile("int %[v]"
                 : "=@ccc"(r.carry), "=@ccz"(r.zero), "=a"(r.ax), "=b"(r.bx), "=c"(r.cx), "=d"(r.dx)
                 : [v] "i"(vector), "a"(ax), "b"(bx), "c"(cx), "d"(dx)
                 : "memory");
    return r;
}

[[gnu::always_inline]] inline Result dos_call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    return interrupt<0x21>(ax, bx, cx, dx);
}
[[gnu::always_inline]] inline Result video_call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    return interrupt<0x10>(ax, bx, cx, dx);
}
[[gnu::always_inline]] inline Result keyboard_call(uint16_t ax, uint16_t cx = 0) {
    return interrupt<0x16>(ax, 0, cx, 0);
}

}  // namespace dos
