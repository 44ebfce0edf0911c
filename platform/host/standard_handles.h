// DOS's standard input and output on the Linux machine: whether each is
// the console, and what is on its way through them.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace host {

struct StandardHandles {
    bool stdin_console = false;
    bool stdout_console = false;
    int stdout_fd = 1;                // DOS's standard output when it is no console: the error report
    bool stdout_return_held = false;  // a carriage return for redirected output, waiting for its line feed
    bool stdout_line_begun = false;   // on standard error (stdout_fd 2): the line has its name and a character
    std::vector<uint8_t> stdin_buffer;
    size_t stdin_at = 0;
    bool stdin_ended = false;
};

StandardHandles& standard_handles();

// Writes out a carriage return held back to see whether a line feed
// follows it: before a child program or the program's end writes after it.
void flush_stdout();

}  // namespace host
