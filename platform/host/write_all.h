// Writing to a terminal or standard error that may be busy or gone, from
// the program and from its signal handlers alike.
#pragma once

#include <stddef.h>

namespace host {

// Writes all of `data`, waiting while the terminal is busy, giving up when
// it is gone. Async-signal-safe.
void write_all(int fd, const char* data, size_t length);

}  // namespace host
