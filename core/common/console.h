// The text console: the one layer through which the programs reach the
// screen, the keyboard, the clock and their own end.
#pragma once

#include <stdint.h>

#include <string_view>

#include "core/common/console_state.h"
#include "platform/machine.h"

// Takes the display as it is: cursor where the display has it, 7 on 0.
Console start_console(const char* module_name);

AdapterKind detect_adapter(Console& console);
void set_colors(Console& console, int foreground, int background);
// The attribute byte set_colors gives colours in range (foreground 0-31,
// background 0-15) on this display.
uint8_t color_attribute(const Console& console, int foreground, int background);
void clear_screen(Console& console);
// visible: -1 keeps the cursor's visibility, 0 hides it, 1 shows it;
// anything else is out of range.
void move_cursor(Console& console, int row, int column, int visible = -1);
void write_text(Console& console, const uint8_t* text, uint16_t length, bool line_end);
void write_text(Console& console, const char* text, bool line_end);
// write_text for the programs' own texts, which carry their length: no
// count of their bytes as they are written.
inline void write(Console& console, std::string_view text, bool line_end) {
    write_text(console, reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint16_t>(text.size()), line_end);
}
void store_video_byte(Console& console, uint16_t offset, uint8_t value);
// The offset of the character byte of (row, column) on a page `columns`
// wide; its attribute byte follows it.
constexpr uint16_t page_offset(int columns, int row, int column) {
    return static_cast<uint16_t>(((row - 1) * columns + (column - 1)) * 2);
}
// The same on the page the console writes to, on the console's width.
uint16_t page_offset(const Console& console, int row, int column);
// `count` blanks, for writing over a stretch of the screen.
template <unsigned count>
struct Blanks {
    uint8_t bytes[count];
    constexpr Blanks() : bytes{} {
        for (uint8_t& b : bytes) b = ' ';
    }
};
// Stores `count` characters, each with the attribute byte behind it, from
// `offset` of the page the console writes to (store_video_byte's page is
// the adapter's), where writing them would put them, but moves no cursor
// and checks nothing: for pieces of a picture whose every place is known
// to lie on the page.
void store_cells(Console& console, uint16_t offset, const uint8_t* characters, uint16_t count, uint8_t attribute);
// A picture of many pieces: from begin_drawing to its end_drawing the
// operations leave the display's cursor where it is, and end_drawing puts
// it where the console's cursor has got to (and shows or hides it), as the
// last of them would have; one move of the display's cursor in place of
// one a piece. Drawings nest. The end of the run ends them all
// (end_drawings), so that an error report starts where it would without.
void begin_drawing(Console& console);
void end_drawing(Console& console);
