// Code page 437, the PC's character set, as Unicode.
#pragma once

#include <stdint.h>

#include <string>

namespace pc_console {

// The Unicode code point of PC character `code`. 0 is the empty glyph and
// comes back as a blank; 1-31 and 127 are the PC's pictures, not control codes.
uint32_t cp437_to_unicode(uint8_t code);

// The PC character for a code point, or -1 when code page 437 has none.
int unicode_to_cp437(uint32_t code_point);

// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, uint32_t code_point);

// The number of bytes append_utf8 gives a code point.
constexpr size_t utf8_size(uint32_t code_point) {
    return code_point < 0x80 ? 1 : code_point < 0x800 ? 2 : code_point < 0x10000 ? 3 : 4;
}

}  // namespace pc_console
