// What the start code hands over to: the DOS side of the machine made
// ready, the constructors of static objects run, then the program.
#include "core/common/program.h"
#include "platform/dos/interrupt.h"
#include "platform/dos/machine_dos.h"
#include "platform/dos/quirks.h"
#include "platform/machine.h"

extern "C" {
void dos_break_handler();
void dos_critical_handler();
using Constructor = void (*)();
extern Constructor __init_array_start[];
extern Constructor __init_array_end[];
}

// Whether the program answers hard errors itself. A program that leaves
// them to DOS's own question links a definition that says false.
__attribute__((weak)) extern const bool dos_answers_hard_errors = true;

namespace {

void set_vector(uint8_t vector, void (*handler)()) {
    dos::dos_call(static_cast<uint16_t>(0x2500 | vector), 0, 0,
                  dos::near_offset(reinterpret_cast<const void*>(handler)));
}

}  // namespace

extern "C" [[noreturn]] void dos_start() {
    set_vector(0x23, dos_break_handler);
    if (dos_answers_hard_errors) set_vector(0x24, dos_critical_handler);
    for (Constructor* c = __init_array_start; c != __init_array_end; ++c) (*c)();
    program_main();
}
