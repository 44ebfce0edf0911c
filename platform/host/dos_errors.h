// The DOS error (and, for hard errors, the device error code) that stands
// for a POSIX errno, per kind of file service and for load-and-execute.
#pragma once

#include <stdint.h>

namespace host {

enum class FileCall { open, create, read, write, seek, close };

struct DosFailure {
    uint16_t error;    // DOS error code; 0 when the call counts as done
    uint8_t critical;  // device error code when error is fail_on_int24
    bool short_write;  // a write that the disk takes only in part: no error, fewer bytes
};

DosFailure dos_failure(FileCall call, int error_number);

// What load-and-execute (INT 21h AH=4Bh) returns when starting the program
// ended with `error_number` (0: it ran).
uint16_t exec_failure(int error_number);

}  // namespace host
