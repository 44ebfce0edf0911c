// The 386 programs' handlers of Ctrl+Break and hard errors: the assembly
// of handlers.S, set as the INT 23h and INT 24h vectors.
#pragma once

#include <stdint.h>

#include "platform/dos/interrupt.h"
#include "platform/dos/quirks.h"
#include "platform/machine.h"

extern "C" {
void dos_break_handler();
void dos_critical_handler();
void dos_critical_unwind();
}

namespace dos {

// INT 21h AH=25h: the vector to a handler in the program's segment (DS).
inline void set_vector(uint8_t vector, void (*handler)()) {
    dos_call(static_cast<uint16_t>(0x2500 | vector), 0, 0, near_offset(reinterpret_cast<const void*>(handler)));
}

// Ctrl+Break carries on.
inline void install_break_handler() {
    set_vector(0x23, dos_break_handler);
}

// A hard error becomes the failure of the call that met it, error 83 with
// its device error code kept in dos_last_critical: answered "fail" from
// DOS 3.0 on, unwound to the program under DOS 2 (handlers.S).
inline void install_critical_handler() {
    set_vector(0x24, machine::dos_version().major >= 3 ? dos_critical_handler : dos_critical_unwind);
}

}  // namespace dos
