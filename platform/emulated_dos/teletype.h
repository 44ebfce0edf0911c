// The BIOS teletype for the machines without a BIOS beneath them: how
// standard output on the console lands in text page 0 at the cursor.
#pragma once

#include <stdint.h>

namespace emulated_dos {

// Writes `byte` at (row, column), 0-based, of a 25-row page `columns` wide:
// carriage return, line feed and backspace move the cursor, a line feed on
// the last row scrolls the whole page, a character keeps the cell's
// attribute. Returns true when the byte is the bell, which moves nothing.
bool teletype(uint8_t* page, uint8_t columns, uint8_t& row, uint8_t& column, uint8_t byte);

}  // namespace emulated_dos
