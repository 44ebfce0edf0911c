// The DOS error (and, for hard errors, the device error code) that stands
// for a POSIX errno, per kind of file service and for load-and-execute.
#pragma once

#include <stdint.h>

#include "platform/native/dos_failure.h"

namespace host {

using native::DosFailure;
using native::FileCall;

DosFailure dos_failure(FileCall call, int error_number);

// What load-and-execute (INT 21h AH=4Bh) returns when starting the program
// ended with `error_number` (0: it ran).
uint16_t exec_failure(int error_number);

}  // namespace host
