// Runs a command through the command interpreter that COMSPEC names.
#pragma once

#include <stdint.h>

#include "core/common/program.h"
#include "platform/machine.h"

// The command tail of load-and-execute: a length byte, the text, and a
// carriage return that the length does not count. Room for a NUL behind it.
constexpr uint16_t command_tail_capacity = 128;
constexpr uint16_t max_command_text = command_tail_capacity - 2;  // length byte and carriage return
constexpr char interpreter_switch[] = " /C ";
constexpr uint16_t interpreter_switch_length = sizeof interpreter_switch - 1;

struct CommandTail {
    uint8_t bytes[command_tail_capacity + 1];
};

// Longest interpreter path taken; DOS names no longer program.
constexpr uint16_t max_interpreter_path = 128;

struct InterpreterPath {
    char text[max_interpreter_path];
};

// The value of the first environment string that begins exactly with
// "COMSPEC=". Returns 0, or undone::no_interpreter when there is
// none and undone::interpreter_too_long when it is too long to be
// a path (128 characters or more).
uint8_t find_interpreter(InterpreterPath& path);

// " /C " and the command, as a tail. False when the command does not fit.
bool build_command_tail(const char* command, CommandTail& tail);

// Starts the interpreter with " /C " and `command` and waits for it to end.
// Returns 0 when it ran and gave back 0, otherwise the undone bit of what
// went wrong: no COMSPEC, a COMSPEC too long to be a path, a failed start,
// or any other return code. An interpreter that ends with 0 whatever its
// command did (COMMAND.COM of MS-DOS) counts as one that ran it.
uint8_t run_through_interpreter(const char* command);
