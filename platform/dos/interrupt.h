// Software interrupts into DOS and the BIOS. Each call site is inlined to
// the few register loads its service needs (the machine layer is most of
// the smallest program). DS and ES are the program's own segment throughout.
#pragma once

#include "arch/software_interrupt.h"
#include "platform/dos/registers.h"

namespace dos {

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
