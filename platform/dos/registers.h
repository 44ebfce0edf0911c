// The registers a DOS or BIOS service gives back, as the machine layer reads them.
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

}  // namespace dos
