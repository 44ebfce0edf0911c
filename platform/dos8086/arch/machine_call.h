// Calls from the RV32 image to the interpreter beneath it (ECALL): the
// number in a7, arguments in a0-a4, the result in a0. The numbers are
// written here alone: the build of the interpreter
// (builds/dos8086/CMakeLists.txt) makes them its CALL_<NAME> constants
// (CALLS one past the last), and the interpreter's table of handlers
// stops the assembly when an entry does not stand at its call's number.
#pragma once

#include <stdint.h>

#include "platform/machine.h"

namespace rv32 {

namespace call {
constexpr uint32_t interrupt = 1;           // vector (10h, 16h, 21h), register block
constexpr uint32_t far_load = 2;            // segment, offset -> the byte there
constexpr uint32_t far_store = 3;           // segment, offset, byte
constexpr uint32_t far_load_word = 4;       // segment, offset -> the word there
constexpr uint32_t own_segment = 5;         // -> the program's segment
constexpr uint32_t install_handlers = 6;    // address of the hard-error byte; INT 24h: 0 none, 1 fail, 2 unwind
constexpr uint32_t far_store_cells = 7;     // segment, offset, characters, count, attribute
constexpr uint32_t register_interrupt = 8;  // vector, AX, BX, CX, DX -> AX, BX, CX, DX, flags (a0-a4)
constexpr uint32_t copy = 9;                // destination, source, count: upwards, a byte at a time
constexpr uint32_t fill = 10;               // destination, byte, count
constexpr uint32_t length = 11;             // text -> bytes before its NUL
constexpr uint32_t retrace_segment = 12;    // segment whose video accesses wait (FFFFh: none)
constexpr uint32_t video_load = 13;         // segment, offset -> the byte there (100h: not yet; 0 past the page)
constexpr uint32_t video_store = 14;        // segment, offset, byte -> 0 (not 0: not yet); none past the page
constexpr uint32_t video_store_cells = 15;  // as far_store_cells -> 0 (not 0: not yet); none past the page
constexpr uint32_t decode_ahead = 16;       // the most instructions to decode -> 2 a key waits, 1 more, 0 all are
constexpr uint32_t cga_mode = 17;           // the byte for the CGA's mode select register (3D8h)
}  // namespace call

// The bytes of a video page that the video calls keep to.
constexpr uint32_t video_page_bytes = 0xFA0;
static_assert(video_page_bytes == machine::video_page_bytes);

// What an INT gets in its registers and gives back, flags included (the
// low byte of FLAGS: carry in bit 0, zero in bit 6).
struct Registers {
    uint16_t ax, bx, cx, dx, si, di;
    uint16_t flags;
};
constexpr uint16_t carry_flag = 0x01;
constexpr uint16_t zero_flag = 0x40;

inline uint32_t machine_call(uint32_t number, uint32_t a0 = 0, uint32_t a1 = 0, uint32_t a2 = 0) {
    register uint32_t r0 asm("a0") = a0;
    register uint32_t r1 asm("a1") = a1;
    register uint32_t r2 asm("a2") = a2;
    register uint32_t r7 asm("a7") = number;
    asm volatile("ecall" : "+r"(r0) : "r"(r1), "r"(r2), "r"(r7) : "memory");
    return r0;
}

// The calls of five arguments.
inline uint32_t machine_call(uint32_t number, uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4) {
    register uint32_t r0 asm("a0") = a0;
    register uint32_t r1 asm("a1") = a1;
    register uint32_t r2 asm("a2") = a2;
    register uint32_t r3 asm("a3") = a3;
    register uint32_t r4 asm("a4") = a4;
    register uint32_t r7 asm("a7") = number;
    asm volatile("ecall" : "+r"(r0) : "r"(r1), "r"(r2), "r"(r3), "r"(r4), "r"(r7) : "memory");
    return r0;
}

inline void software_interrupt(uint8_t vector, Registers& registers) {
    machine_call(call::interrupt, vector, reinterpret_cast<uintptr_t>(&registers));
}

}  // namespace rv32
