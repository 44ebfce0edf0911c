// The 8086 programs' handlers of Ctrl+Break and hard errors: the
// interpreter's own, installed by a machine call.
#pragma once

#include <stdint.h>

#include "arch/machine_call.h"
#include "platform/dos/machine_dos.h"
#include "platform/dos/quirks.h"
#include "platform/machine.h"

namespace dos {

// The interpreter sets its INT 23h handler and, by the second argument,
// its INT 24h handler, which keeps the device error code at the address
// given (dos_last_critical's): 0 none, 1 the one that answers "fail", 2
// the one that unwinds to the program (DOS 2, which knows no "fail").
inline void install_handlers(uint32_t critical_handler) {
    rv32::machine_call(rv32::call::install_handlers, near_offset(const_cast<uint8_t*>(&dos_last_critical)),
                       critical_handler);
}
inline void install_break_handler() {
    install_handlers(0);
}
inline void install_critical_handler() {
    install_handlers(machine::dos_version().major >= 3 ? 1 : 2);
}

}  // namespace dos
