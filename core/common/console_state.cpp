#include "core/common/console_state.h"

namespace {

constexpr uint16_t hidden_cursor_shape = 0x2000;  // bit 5 of the start line

}  // namespace

uint16_t thin_cursor_shape(const Console& c) {
    return c.monochrome_mode ? 0x0C0C : 0x0707;
}

void place_cursor(Console& c) {
    if (c.drawings != 0) return;
    uint8_t column = c.column > c.columns ? c.columns : c.column;
    machine::set_cursor_position(static_cast<uint8_t>(c.row - 1), static_cast<uint8_t>(column - 1));
    int8_t wanted = c.visible ? 1 : 0;
    if (c.shown != wanted) {
        machine::set_cursor_shape(c.visible ? thin_cursor_shape(c) : hidden_cursor_shape);
        c.shown = wanted;
    }
}

void end_drawings(Console& c) {
    // A display held dark shows what the program's end or its error report
    // leaves on the screen.
    machine::hold_display(false);
    if (c.drawings == 0) return;
    c.drawings = 0;
    place_cursor(c);
}
