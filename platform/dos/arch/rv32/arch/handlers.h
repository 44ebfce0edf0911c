// The 8086 programs' handlers of Ctrl+Break and hard errors: the
// interpreter's own, installed by a machine call.
#pragma once

#include <stdint.h>

#include "platform/dos/machine_dos.h"
#include "platform/dos/quirks.h"
#include "platform/dos8086/machine_call.h"

namespace dos {

// The interpreter sets its INT 23h handler, and with a second argument of
// 1 also its INT 24h handler, which answers "fail" and keeps the device
// error code at the address given: dos_last_critical's.
inline void install_handlers(uint32_t critical_handler) {
    rv32::machine_call(rv32::call::install_handlers, near_offset(const_cast<uint8_t*>(&dos_last_critical)),
                       critical_handler);
}
inline void install_break_handler() {
    install_handlers(0);
}
inline void install_critical_handler() {
    install_handlers(1);
}

}  // namespace dos
