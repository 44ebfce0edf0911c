// The end of a program run: normal end and the error report.
#pragma once

#include <stdint.h>

#include "core/common/console_state.h"
#include "core/common/errors.h"

constexpr uint8_t exit_normal = 0;
constexpr uint8_t exit_failed = 1;  // the run ended through the error report

// Registers a handle for closing at the end of the run.
void keep_open_file(Console& console, machine::Handle handle);

// Resets the mouse driver if the program had it, closes every open file,
// gives the cursor its start shape back and ends with status 0. The screen
// stays as it is. A close that fails (a disk that reports its fault only
// as the buffers go out) ends the run through the error report instead.
[[noreturn]] void end_program(Console& console);

// Resets the mouse driver if the program had it, writes "<message> in
// module <name> at address SSSS:OOOO" to standard output from the cursor's
// position, closes the files and removes the one the run made, waits for a
// key when both standard input and output are the console, and ends with
// status 1.
[[noreturn]] void report_error(Console& console, uint8_t number, Site place);
