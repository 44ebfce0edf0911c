// What the DOS machine's own pieces share (start code, handlers, services).
#pragma once

#include <stdint.h>

extern "C" {
// Device error code of the last hard error the INT 24h handler failed.
extern volatile uint8_t dos_last_critical;
// INT 21h AX=4B00h, in assembly (handlers.S): 0 or the DOS error code.
uint16_t dos_exec(const char* path, const void* parameter_block);
// Ends of the program's memory, from the linker script.
extern char __stack_top[];
}

// Sets the program's INT 24h handler (arch/handlers.h), which turns a hard
// error into the failure of the call that met it. The default, weak, lies
// in dos_services.cpp; a program that leaves hard errors to DOS's own
// question links reports_nothing.cpp, whose definition sets nothing, and
// the linker then drops the handler. The default must not lie in the file
// that calls it (faces/dos/start.cpp): a compiler takes a weak definition
// it can see as the one that holds.
void dos_answer_hard_errors();
// Whether the last mouse reset found a driver (mouse.cpp).
bool dos_mouse_watched();
