// The BIOS half of platform/machine.h on the simulated machine, where it
// differs from the emulated PC's own (platform/emulated_pc/): each change
// of the cursor shape recorded, the script typing when the buffer runs
// dry, a bell counted, and any access outside the two text pages a fault.
#include <stdexcept>

#include "platform/emulated_pc/pc.h"
#include "platform/sim/machine_internal.h"

namespace machine {

using sim::current;

namespace {

// The programs reach only text page 0 of the two adapters; anything else is
// a fault of the program, and the simulated machine says so at once.
uint8_t& checked_page_byte(uint16_t segment, uint16_t offset) {
    uint8_t* byte = emulated_pc::page_byte(current(), segment, offset);
    if (byte == nullptr) throw std::logic_error("video access outside text page 0 of B000h/B800h");
    return *byte;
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
    return emulated_pc::take_key(m, key_word);
}

void bell() {
    ++current().bells;
}

uint8_t video_load(uint16_t segment, uint16_t offset) {
    return checked_page_byte(segment, offset);
}

void video_store(uint16_t segment, uint16_t offset, uint8_t value) {
    checked_page_byte(segment, offset) = value;
}

}  // namespace machine
