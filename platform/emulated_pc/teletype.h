// The BIOS teletype for the machines without a BIOS beneath them: how
// standard output on the console lands in the page on the screen at the
// cursor.
#pragma once

#include <stdint.h>

#include "platform/emulated_pc/pc.h"

namespace emulated_pc {

// Writes `byte` at the cursor of the 25-row console page: carriage return,
// line feed and backspace move the cursor, a line feed on the last row
// scrolls the whole page, a character keeps the cell's attribute. Returns
// true when the byte is the bell, which moves nothing.
bool teletype(Pc& pc, uint8_t byte);

}  // namespace emulated_pc
