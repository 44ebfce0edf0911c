// The BIOS and video services of platform/machine.h on Linux: the BIOS
// data, the video pages the terminal shows, the cursor, and the BIOS
// keyboard buffer fed by the terminal's key sequences.
#include <stdint.h>

#include "platform/host/host.h"
#include "platform/machine.h"

namespace {

using host::machine_state;

}  // namespace

namespace machine {

uint8_t bios_data_byte(uint16_t offset) {
    host::Host& h = machine_state();
    if (offset == 0x50) return h.cursor_column;
    if (offset == 0x51) return h.cursor_row;
    if (offset == 0x60) return static_cast<uint8_t>(h.cursor_shape & 0xFF);
    if (offset == 0x61) return static_cast<uint8_t>(h.cursor_shape >> 8);
    return offset < h.bios.size() ? h.bios[offset] : 0;
}

VideoState video_state() {
    return VideoState{static_cast<uint8_t>(machine_state().monochrome ? 7 : 3), 80};
}
bool is_ega() {
    return false;
}

CursorPosition cursor_position() {
    return {machine_state().cursor_row, machine_state().cursor_column};
}

void set_cursor_position(uint8_t row, uint8_t column) {
    host::Host& h = machine_state();
    if (row >= host::page_rows || column >= host::page_columns) return;  // off the page: the BIOS ignores it
    if (h.cursor_row != row || h.cursor_column != column) h.dirty = true;
    h.cursor_row = row;
    h.cursor_column = column;
}

uint16_t cursor_shape() {
    return machine_state().cursor_shape;
}

void set_cursor_shape(uint16_t shape) {
    host::Host& h = machine_state();
    if (h.cursor_shape != shape) h.dirty = true;
    h.cursor_shape = shape;
}

bool take_key(uint16_t& key_word) {
    host::Host& h = machine_state();
    if (h.keys.empty()) {
        // Nothing typed yet: everything drawn so far reaches the terminal,
        // and key bytes that have come are taken in, without waiting.
        host::pump_keys(0);
    }
    if (h.keys.empty()) return false;
    key_word = h.keys.front();
    h.keys.pop_front();
    return true;
}

void bell() {
    host::Host& h = machine_state();
    h.pending += h.bell;
}

uint8_t video_load(uint16_t segment, uint16_t offset) {
    host::Host& h = machine_state();
    if (offset >= video_page_bytes) return 0;
    if (segment == monochrome_segment) return h.mono_video[offset];
    if (segment == color_segment) return h.color_video[offset];
    return 0;
}

void video_store(uint16_t segment, uint16_t offset, uint8_t value) {
    host::Host& h = machine_state();
    if (offset >= video_page_bytes) return;
    auto* page = segment == monochrome_segment ? &h.mono_video : segment == color_segment ? &h.color_video : nullptr;
    if (page == nullptr) return;
    if ((*page)[offset] != value && page == &host::console_video()) h.dirty = true;
    (*page)[offset] = value;
}

}  // namespace machine
