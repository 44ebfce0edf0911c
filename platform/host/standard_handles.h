// DOS's standard input and output on the Linux machine: whether each is
// the console, and what is on its way through them.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace host {

struct StandardHandles {
    bool stdin_console = false;
    bool stdout_console = false;
    bool stdout_return_held = false;  // a carriage return for redirected output, waiting for its line feed
    std::vector<uint8_t> stdin_buffer;
    size_t stdin_at = 0;
    bool stdin_ended = false;
};

StandardHandles& standard_handles();

// Writes out a carriage return held back to see whether a line feed
// follows it: before a child program or the program's end writes after it.
void flush_stdout();

}  // namespace host
