// The BIOS half of platform/machine.h on the simulated machine, where it
// differs from the emulated PC's own (platform/emulated_pc/): each change
// of the cursor shape recorded, the script typing when the buffer runs
// dry, a bell counted, any access outside the two text pages a fault, and
// the retrace of a CGA waited for.
#include <stdexcept>

#include "platform/emulated_pc/pc.h"
#include "platform/sim/machine_internal.h"

namespace machine {

using sim::current;

namespace {

// ---- the adapter: its status port (3DAh) and its page
uint8_t read_status(sim::Machine& m) {
    bool retrace = ++m.status_reads % 8 >= 6;
    m.retrace_unused = retrace;
    return retrace ? 0x01 : 0x00;
}

// The programs reach only text page 0 of the two adapters; anything else is
// a fault of the program, and the simulated machine says so at once. An
// access to a CGA's page outside a retrace is counted as snow.
uint8_t& page_access(sim::Machine& m, uint16_t segment, uint16_t offset) {
    uint8_t* byte = emulated_pc::page_byte(m, segment, offset);
    if (byte == nullptr) throw std::logic_error("video access outside text page 0 of B000h/B800h");
    if (m.mouse_cursor == 0) ++m.accesses_under_mouse_cursor;
    if (m.cga && segment == machine::color_segment) {
        if (m.display_held) {
            ++m.accesses_with_display_off;
            return *byte;
        }
        ++(m.retrace_unused ? m.accesses_in_retrace : m.accesses_with_snow);
        m.retrace_unused = false;
    }
    return *byte;
}

// ---- the machine's side, as the DOS machine's: on a CGA, each access to
// its page waits for the end of the retrace under way, then for the start
// of the next, unless the display is held off.
uint8_t& video_byte(uint16_t segment, uint16_t offset) {
    sim::Machine& m = current();
    if (m.cga && !m.ega && !m.display_held && segment == machine::color_segment) {
        while ((read_status(m) & 0x01) != 0) {
        }
        while ((read_status(m) & 0x01) == 0) {
        }
    }
    return page_access(m, segment, offset);
}

}  // namespace

void set_cursor_position(uint8_t row, uint8_t column) {
    emulated_pc::set_cursor(current(), row, column);
}
void set_cursor_shape(uint16_t shape) {
    emulated_pc::set_cursor_shape(current(), shape);
    current().cursor_shapes_set.push_back(shape);
}

bool take_key(uint16_t& key_word) {
    auto& m = current();
    if (m.display_held) ++m.key_looks_with_display_held;
    while (sim::mouse_event_due(m)) {
        if (m.mouse_cursor == 0) return false;  // take_click takes it first
        m.mouse_events.pop_front();
    }
    if (m.keys.empty() && m.on_empty_keyboard) m.on_empty_keyboard(m);
    if (m.keys.empty()) {
        if (!m.later_keys.empty()) {
            m.keys.push_back(m.later_keys.front());
            m.later_keys.pop_front();
            return false;
        }
        sim::note_idle(m, "the program waits for a key that the test never typed");
        return false;
    }
    m.idle_reads = 0;
    ++m.keys_taken;
    return emulated_pc::take_key(m, key_word);
}

void bell() {
    ++current().bells;
}

// As the DOS machine: only a CGA's display is turned off.
void hold_display(bool held) {
    sim::Machine& m = current();
    if (m.cga && !m.ega) m.display_held = held;
}

uint8_t video_load(uint16_t segment, uint16_t offset) {
    return video_byte(segment, offset);
}

void video_store(uint16_t segment, uint16_t offset, uint8_t value) {
    video_byte(segment, offset) = value;
}

}  // namespace machine
