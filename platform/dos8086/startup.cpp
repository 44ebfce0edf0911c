// What the image's start code hands over to: the answer to "/?", or the
// interpreter's handlers for Ctrl+Break and hard errors installed, the
// constructors of static objects run, then the program.
#include "core/common/program.h"
#include "platform/dos/machine_dos.h"
#include "platform/dos/quirks.h"
#include "platform/dos/software_interrupt.h"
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

namespace {

// "/?" anywhere in the command tail (PSP:80h, its length first, at the
// same address in the image, whose addresses are offsets in the program's
// segment), as the 386 programs' start code looks for it.
bool asks_about_itself() {
    const volatile uint8_t* tail = reinterpret_cast<const volatile uint8_t*>(uintptr_t{0x80});
    for (unsigned i = 1; i <= tail[0]; ++i)
        if (tail[i] == '/' && tail[i + 1] == '?') return true;
    return false;
}

// The program's line about itself, a full stop and a line end, one
// character at a time (INT 21h AH=02h); status 0.
[[noreturn]] void answer_about_itself() {
    const char* const texts[] = {program_about.line, ".\r\n"};
    for (const char* text : texts)
        for (const char* c = text; *c != '\0'; ++c) dos::interrupt<0x21>(0x0200, 0, 0, static_cast<uint8_t>(*c));
    machine::terminate(0);
}

}  // namespace

extern "C" [[noreturn]] void dos_start() {
    // Asked about itself, the program answers before anything else, as the
    // 386 programs do before their start.
    if (asks_about_itself()) answer_about_itself();
    // The interpreter's INT 24h handler answers "fail" and keeps the device
    // error code in dos_last_critical.
    rv32::machine_call(rv32::call::install_handlers, dos::near_offset(const_cast<uint8_t*>(&dos_last_critical)),
                       dos_answers_hard_errors ? 1 : 0);
    for (Constructor* c = __init_array_start; c != __init_array_end; ++c) (*c)();
    program_main();
}
