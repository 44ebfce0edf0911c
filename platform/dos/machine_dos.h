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
