// The mouse driver of platform/machine.h on the simulated machine: the
// script's mouse events (sim.h) turned into clicks as a driver counts
// presses and releases, every call recorded.
#include "platform/sim/machine_internal.h"

namespace sim {

bool mouse_event_due(const Machine& m) {
    return !m.mouse_events.empty() && m.mouse_events.front().after_keys <= m.keys_taken;
}

}  // namespace sim

namespace machine {

using sim::current;

namespace {

constexpr uint8_t left_button = 1;

}  // namespace

bool mouse_reset() {
    auto& m = current();
    if (!m.mouse_driver) return false;
    m.mouse_calls += 'R';
    m.mouse_was_reset = true;
    m.mouse_cursor = -1;
    m.mouse_buttons = 0;
    return true;
}

void mouse_show() {
    auto& m = current();
    if (!m.mouse_was_reset) return;
    m.mouse_calls += 'S';
    if (m.mouse_cursor < 0) ++m.mouse_cursor;
}

void mouse_hide() {
    auto& m = current();
    if (!m.mouse_was_reset) return;
    m.mouse_calls += 'H';
    --m.mouse_cursor;
}

bool take_click(uint8_t& row, uint8_t& column) {
    auto& m = current();
    if (!m.mouse_was_reset) return false;
    while (sim::mouse_event_due(m)) {
        sim::Machine::MouseEvent e = m.mouse_events.front();
        m.mouse_events.pop_front();
        m.idle_reads = 0;
        bool was_down = (m.mouse_buttons & left_button) != 0;
        bool down = (e.buttons & left_button) != 0;
        m.mouse_buttons = e.buttons;
        if (down && !was_down) {
            m.press_row = e.row;
            m.press_column = e.column;
        } else if (was_down && !down && e.row == m.press_row && e.column == m.press_column) {
            row = e.row;
            column = e.column;
            return true;
        }
    }
    return false;
}

}  // namespace machine
