#include "core/tavfresh/command_interpreter.h"

#include "core/common/environment.h"

namespace {

constexpr uint8_t carriage_return = 13;

}  // namespace

uint8_t find_interpreter(InterpreterPath& path) {
    uint32_t value = find_environment_value("COMSPEC=");
    if (value == 0) return undone::no_interpreter;
    uint16_t length = 0;
    for (uint8_t c; (c = machine::environment_byte(value + length)) != 0; ++length) {
        // A cut path would name some other program.
        if (length + 1u >= max_interpreter_path) return undone::interpreter_too_long;
        path.text[length] = static_cast<char>(c);
    }
    path.text[length] = 0;
    return 0;
}

bool build_command_tail(const char* command, CommandTail& tail) {
    uint16_t length = 0;
    while (command[length] != 0) ++length;
    if (length > max_command_text - interpreter_switch_length) return false;
    uint16_t n = 0;
    tail.bytes[n++] = static_cast<uint8_t>(interpreter_switch_length + length);
    for (uint16_t i = 0; i < interpreter_switch_length; ++i)
        tail.bytes[n++] = static_cast<uint8_t>(interpreter_switch[i]);
    for (uint16_t i = 0; i < length; ++i) tail.bytes[n++] = static_cast<uint8_t>(command[i]);
    tail.bytes[n++] = carriage_return;
    tail.bytes[n] = 0;
    return true;
}

uint8_t run_through_interpreter(const char* command) {
    InterpreterPath interpreter;
    if (uint8_t missing = find_interpreter(interpreter)) return missing;
    CommandTail tail;
    if (!build_command_tail(command, tail)) return undone::interpreter_start;
    // The operating system fills the two default file control blocks from
    // the command text on: its first word, then the word after it.
    const char* text = reinterpret_cast<const char*>(tail.bytes + 1 + interpreter_switch_length);
    machine::Fcb first;
    machine::Fcb second;
    uint16_t used = machine::parse_fcb(text, first);
    machine::parse_fcb(text + used, second);
    if (machine::exec_program(interpreter.text, tail.bytes, first, second) != 0) return undone::interpreter_start;
    // Where the interpreter passes its command's code on, a TAVCOLOR that
    // was not found or failed shows here.
    return machine::child_return_code() == 0 ? 0 : undone::interpreter_failed;
}
