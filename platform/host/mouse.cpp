// The mouse driver of platform/machine.h on Linux: the terminal's own
// pointer, its reports asked for at the driver's reset (xterm's modes 1000
// and 1006) where the terminal can give them, and its clicks decoded with
// the keys (key_decoder.h). The terminal draws its pointer itself, so
// showing and hiding it is nothing to do.
#include "platform/host/key_input.h"
#include "platform/host/terminal.h"
#include "platform/machine.h"

namespace machine {

bool mouse_reset() {
    host::Terminal& t = host::terminal();
    host::KeyDecoder& d = host::key_input().decoder;
    if (!t.mouse_capable || !t.raw || !host::key_input().from_tty) return false;
    d.mouse = true;
    d.left_down = false;
    d.clicks.clear();
    host::ask_for_mouse_reports();
    return true;
}

void mouse_show() {}
void mouse_hide() {}

bool take_click(uint8_t& row, uint8_t& column) {
    host::KeyDecoder& d = host::key_input().decoder;
    if (!d.mouse) return false;
    if (d.clicks.empty()) host::pump_keys(0);
    if (d.clicks.empty()) return false;
    row = d.clicks.front().first;
    column = d.clicks.front().second;
    d.clicks.pop_front();
    return true;
}

}  // namespace machine
