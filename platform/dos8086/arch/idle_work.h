// What the 8086 programs do with the time they wait: the interpreter
// decodes the instructions that have not run yet, so that the keys that
// follow run theirs at once.
#pragma once

#include <stdint.h>

#include "arch/machine_call.h"
#include "platform/dos/machine_dos.h"
#include "platform/machine.h"

namespace dos {

// A key typed stops the decoding before its next instruction. A click
// has no such sign, so while a mouse is watched, or the wait is for the
// clock, each wait decodes at most this many, some 25 ms on a 4.77 MHz
// 8088, and the mouse and the clock are looked at between them.
constexpr uint16_t decoded_between_looks = 128;

// Whether a key waits: then the program looks at once, without the
// wait's calls to DOS.
inline bool use_idle_time(uint16_t hundredths) {
    bool only_keys = hundredths == machine::wait_for_input && !dos_mouse_watched();
    return rv32::machine_call(rv32::call::decode_ahead, only_keys ? 0xFFFF : decoded_between_looks) == 2;
}

}  // namespace dos
