// INT 21h AX=4B00h for platform/dos/dos_services.cpp. The interpreter puts
// the segments and its stack back after every interrupt, which DOS 2 does
// not keep across load-and-execute, so this is a plain call.
#include "platform/dos/interrupt.h"
#include "platform/dos/machine_dos.h"
#include "platform/dos/quirks.h"

uint16_t dos_exec(const char* path, const void* parameter_block) {
    dos::Result r = dos::dos_call(0x4B00, dos::near_offset(parameter_block), 0, dos::near_offset(path));
    return r.carry ? r.ax : 0;
}
