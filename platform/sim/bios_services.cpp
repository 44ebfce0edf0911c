// The BIOS half of platform/machine.h on the simulated machine: the BIOS
// data area, the video state, the cursor, the keyboard buffer and the two
// text pages, all held in the machine's state.
#include <stdexcept>

#include "platform/sim/machine_internal.h"

namespace machine {

using sim::current;

namespace {

// The programs reach only text page 0 of the two adapters; anything else is
// a fault of the program, and the simulated machine says so at once.
void check_video_access(uint16_t segment, uint16_t offset) {
    if ((segment != monochrome_segment && segment != color_segment) || offset >= video_page_bytes)
        throw std::logic_error("video access outside text page 0 of B000h/B800h");
}

}  // namespace

uint8_t bios_data_byte(uint16_t offset) {
    return current().bios[offset & 0xFF];
}

VideoState video_state() {
    return VideoState{current().video_mode, current().columns};
}
bool is_ega() {
    return current().ega;
}

CursorPosition cursor_position() {
    return {current().cursor_row, current().cursor_column};
}
void set_cursor_position(uint8_t row, uint8_t column) {
    current().cursor_row = row;
    current().cursor_column = column;
}
uint16_t cursor_shape() {
    return current().cursor_shape;
}
void set_cursor_shape(uint16_t shape) {
    current().cursor_shape = shape;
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
    key_word = m.keys.front();
    m.keys.pop_front();
    return true;
}

void bell() {
    ++current().bells;
}

uint8_t video_load(uint16_t segment, uint16_t offset) {
    check_video_access(segment, offset);
    return current().video(segment)[offset];
}

void video_store(uint16_t segment, uint16_t offset, uint8_t value) {
    check_video_access(segment, offset);
    current().video(segment)[offset] = value;
}

}  // namespace machine
