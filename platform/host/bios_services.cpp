// The BIOS and video services of platform/machine.h on Linux, where they
// differ from the emulated PC's own (platform/emulated_pc/): a change of
// the page on the screen or of the cursor marks the terminal for the next
// update, the key buffer is fed by the terminal's key sequences, the bell
// is the terminal's.
#include <stdint.h>

#include "platform/emulated_pc/pc.h"
#include "platform/host/key_input.h"
#include "platform/host/renderer.h"
#include "platform/host/terminal.h"
#include "platform/machine.h"

namespace machine {

using emulated_pc::machine_pc;

void set_cursor_position(uint8_t row, uint8_t column) {
    // Off the page, where the terminal has no cell, the BIOS call is ignored.
    if (row >= host::page_rows || column >= host::page_columns) return;
    if (emulated_pc::set_cursor(machine_pc(), row, column)) host::terminal().dirty = true;
}

void set_cursor_shape(uint16_t shape) {
    if (emulated_pc::set_cursor_shape(machine_pc(), shape)) host::terminal().dirty = true;
}

bool take_key(uint16_t& key_word) {
    // Nothing typed yet: everything drawn so far reaches the terminal, and
    // key bytes that have come are taken in, without waiting.
    if (machine_pc().keys.empty()) host::pump_keys(0);
    return emulated_pc::take_key(machine_pc(), key_word);
}

void bell() {
    host::Terminal& t = host::terminal();
    t.pending += t.bell;
}

// A terminal shows what it is sent; there is no display to turn off.
void hold_display(bool) {}

uint8_t video_load(uint16_t segment, uint16_t offset) {
    return emulated_pc::load_page_byte(machine_pc(), segment, offset);
}

void video_store(uint16_t segment, uint16_t offset, uint8_t value) {
    if (emulated_pc::store_page_byte(machine_pc(), segment, offset, value)) host::terminal().dirty = true;
}

}  // namespace machine
