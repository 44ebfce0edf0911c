// What is peculiar about the code g++ -m16 makes, in one place.
//
// The compiler writes 32-bit code that runs in a 16-bit segment: every
// instruction carries operand- and address-size prefixes, pointers are 32
// bits wide and hold the offset within the program's one segment (CS = DS =
// ES = SS, the upper half always 0), calls push 32-bit return addresses.
// DOS and the BIOS take 16-bit offsets in their registers, so a pointer is
// handed over as its low half. The compiler knows no far pointers (it does
// not accept __seg_fs), so memory outside the segment is reached through
// the inline assembly of arch/far_memory.h, which uses FS, a register the
// compiler never touches.
#pragma once

#include <stdint.h>

namespace dos {

// The offset of an object of the program within its segment.
inline uint16_t near_offset(const void* pointer) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

}  // namespace dos
