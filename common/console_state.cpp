/*
 * Gives the one-line cursor shape that suits the display mode.
 */
#include "common/console_state.h"

uint16_t thin_cursor_shape(const Console& c) {
    // High byte top line, low byte bottom: both 12, or both 7.
    return c.monochrome_mode ? 0x0C0C : 0x0707;
}
