// A failed system call of a native machine (Linux, Windows) as DOS would
// report it: each machine's file services turn their own error numbers
// into it (platform/host/dos_errors.cpp, platform/windows/file_rules.cpp).
#pragma once

#include <stdint.h>

namespace native {

enum class FileCall { open, create, read, write, seek, close };

struct DosFailure {
    uint16_t error;    // DOS error code; 0 when the call counts as done
    uint8_t critical;  // device error code when error is fail_on_int24
    bool short_write;  // a write that the disk takes only in part: no error, fewer bytes
};

}  // namespace native
