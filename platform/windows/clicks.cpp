#include "platform/windows/clicks.h"

#include "platform/emulated_pc/pc.h"

namespace windows_machine {

namespace {

constexpr uint32_t left_button = 0x0001;   // FROM_LEFT_1ST_BUTTON_PRESSED
constexpr uint32_t double_click = 0x0002;  // DOUBLE_CLICK
constexpr uint16_t page_columns = 80;

}  // namespace

Click take_mouse_event(ClickState& s, const ConsoleMouse& e) {
    // A move (with a button held or not) or a wheel neither begins nor ends one.
    if ((e.flags & ~double_click) != 0) return Click{false, 0, 0};
    const bool down = (e.buttons & left_button) != 0;
    Click click{false, 0, 0};
    if (down && !s.left_down) {
        s.column = e.column;
        s.row = e.row;
    }
    if (!down && s.left_down && e.column == s.column && e.row == s.row && s.column < page_columns &&
        s.row < emulated_pc::page_rows)
        click = Click{true, static_cast<uint8_t>(s.row), static_cast<uint8_t>(s.column)};
    s.left_down = down;
    return click;
}

}  // namespace windows_machine
