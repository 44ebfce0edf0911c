// What the start code of both DOS builds hands over to, once the program's
// memory is ready (the 386 programs' platform/dos/arch/i386/start.S, the
// 8086 programs' interpreter): the answer to "/?", or the handler of
// Ctrl+Break installed (arch/handlers.h, the processor's own) and the
// program's choice for hard errors made (dos_answer_hard_errors), the
// constructors of static objects run, then the program.
#include "arch/handlers.h"
#include "core/common/program.h"
#include "platform/dos/interrupt.h"
#include "platform/dos/machine_dos.h"
#include "platform/dos/psp.h"
#include "platform/machine.h"

extern "C" {
using Constructor = void (*)();
extern Constructor __init_array_start[];
extern Constructor __init_array_end[];
}

namespace {

// "/?" anywhere in the command tail; any other tail is ignored. The
// character behind the last one is the tail's CR.
bool asks_about_itself() {
    const volatile uint8_t* tail = dos::psp_bytes(PSP_COMMAND_TAIL);
    for (unsigned i = 1; i <= tail[0]; ++i)
        if (tail[i] == '/' && tail[i + 1] == '?') return true;
    return false;
}

// The program's line about itself, a full stop and a line end, one
// character at a time (INT 21h AH=02h); status 0.
[[noreturn]] void answer_about_itself() {
    const char* const texts[] = {program_about.line, ".\r\n"};
    for (const char* text : texts)
        for (const char* c = text; *c != '\0'; ++c) dos::dos_call(0x0200, 0, 0, static_cast<uint8_t>(*c));
    machine::terminate(0);
}

}  // namespace

extern "C" [[noreturn]] void dos_start() {
    // Asked about itself, the program answers before it touches anything.
    if (asks_about_itself()) answer_about_itself();
    dos::install_break_handler();
    dos_answer_hard_errors();
    for (Constructor* c = __init_array_start; c != __init_array_end; ++c) (*c)();
    program_main();
}
