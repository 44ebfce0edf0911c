// The 8086 programs' handlers of Ctrl+Break and hard errors: the
// interpreter's own, installed by a machine call.
#pragma once

#include <stdint.h>

#include "platform/dos/machine_dos.h"
#include "platform/dos/quirks.h"
#include "arch/machine_call.h"

namespace dos {

// The interpreter sets its INT 23h handler, and its INT 24h handler when
// `answer_hard_errors`, which answers "fail" and keeps the device error
// code at the address given: dos_last_critical's.
inline void install_handlers(bool answer_hard_errors) {
    rv32::machine_call(rv32::call::install_handlers, near_offset(const_cast<uint8_t*>(&dos_last_critical)),
                       answer_hard_errors ? 1 : 0);
}

}  // namespace dos
