// The Windows console's mouse events as the mouse driver's clicks: the
// left button pressed and let go on the same cell of the page. Plain data
// in and out, so that it is checked on any machine.
#pragma once

#include <stdint.h>

namespace windows_machine {

// The fields of a MOUSE_EVENT_RECORD that decide a click.
struct ConsoleMouse {
    uint32_t buttons;  // dwButtonState: bit 0 the left button
    uint32_t flags;    // dwEventFlags: 0 for a press or release, 2 a double click's second press; moves and wheels else
    uint16_t column;   // dwMousePosition, on the page
    uint16_t row;
};

struct ClickState {
    bool left_down = false;
    uint16_t column = 0;  // where the left button went down
    uint16_t row = 0;
};

struct Click {
    bool made;
    uint8_t row;
    uint8_t column;
};

// The event's click, if it is the release that ends one on the page.
Click take_mouse_event(ClickState& state, const ConsoleMouse& event);

}  // namespace windows_machine
