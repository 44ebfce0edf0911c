// What the image's start code hands over to: the interpreter's handlers
// for Ctrl+Break and hard errors installed, the constructors of static
// objects run, then the program.
#include "platform/dos/machine_dos.h"
#include "platform/dos/quirks.h"
#include "platform/dos8086/machine_call.h"
#include "platform/machine.h"

extern "C" {
using Constructor = void (*)();
extern Constructor __init_array_start[];
extern Constructor __init_array_end[];
}

// Whether the program answers hard errors itself. A program that leaves
// them to DOS's own question links a definition that says false
// (platform/dos/leave_hard_errors_to_dos.cpp).
__attribute__((weak)) extern const bool dos_answers_hard_errors = true;

extern "C" [[noreturn]] void dos_start() {
    // The interpreter's INT 24h handler answers "fail" and keeps the device
    // error code in dos_last_critical.
    rv32::machine_call(rv32::call::install_handlers, dos::near_offset(const_cast<uint8_t*>(&dos_last_critical)),
                       dos_answers_hard_errors ? 1 : 0);
    for (Constructor* c = __init_array_start; c != __init_array_end; ++c) (*c)();
    program_main();
}
