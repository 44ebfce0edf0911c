// The BIOS half of platform/machine.h: the BIOS data area, INT 10h, INT 16h
// and the text adapter's video buffer.
#include "arch/far_memory.h"
#include "platform/dos/interrupt.h"
#include "platform/machine.h"

namespace machine {

namespace {

constexpr uint16_t bios_data_segment = 0x40;
constexpr uint16_t keyboard_flags_3 = 0x96;  // bit 4: a 101/102-key keyboard
constexpr uint8_t enhanced_keyboard = 0x10;

// The enhanced services (10h/11h) give F11, F12 and the separate cursor
// keys; an older BIOS knows only 00h/01h.
uint8_t keyboard_service_base() {
    return (dos::far_load(bios_data_segment, keyboard_flags_3) & enhanced_keyboard) != 0 ? 0x10 : 0x00;
}

dos::Result cursor_state() {
    return dos::video_call(0x0300);  // BH = 0: page 0
}

}  // namespace

uint8_t bios_data_byte(uint16_t offset) {
    return dos::far_load(bios_data_segment, offset);
}

VideoState video_state() {
    dos::Result r = dos::video_call(0x0F00);
    return VideoState{static_cast<uint8_t>(dos::low(r.ax) & 0x7F), dos::high(r.ax)};
}

bool is_ega() {
    // A VGA or MCGA BIOS answers "read display combination code" (AL = 1Ah);
    // it is no EGA, though it answers the EGA's call too.
    if (dos::low(dos::video_call(0x1A00).ax) == 0x1A) return false;
    // Alternate select, "return EGA information": BL comes back changed only
    // from an EGA's BIOS (or a later adapter's, ruled out above).
    return dos::low(dos::video_call(0x1200, 0x0010).bx) != 0x10;
}

CursorPosition cursor_position() {
    dos::Result r = cursor_state();
    return CursorPosition{dos::high(r.dx), dos::low(r.dx)};
}

void set_cursor_position(uint8_t row, uint8_t column) {
    dos::video_call(0x0200, 0, 0, static_cast<uint16_t>(row << 8 | column));
}

uint16_t cursor_shape() {
    return cursor_state().cx;
}

void set_cursor_shape(uint16_t shape) {
    dos::video_call(0x0100, 0, shape);
}

bool take_key(uint16_t& key_word) {
    uint8_t base = keyboard_service_base();
    if (dos::keyboard_call(static_cast<uint16_t>((base | 0x01) << 8)).zero) return false;  // ZF: empty
    key_word = dos::keyboard_call(static_cast<uint16_t>(base << 8)).ax;
    return true;
}

void bell() {
    dos::video_call(0x0E07);  // teletype of BEL: the speaker beeps, nothing moves
}

uint8_t video_load(uint16_t segment, uint16_t offset) {
    return offset < video_page_bytes ? dos::far_load(segment, offset) : 0;
}

void video_store(uint16_t segment, uint16_t offset, uint8_t value) {
    if (offset < video_page_bytes) dos::far_store(segment, offset, value);
}

void video_store_cells(uint16_t segment, uint16_t offset, const uint8_t* characters, uint16_t count,
                       uint8_t attribute) {
    if (offset >= video_page_bytes) return;
    uint16_t room = static_cast<uint16_t>((video_page_bytes - offset) / 2);  // as video_store, none past the page
    dos::far_store_cells(segment, offset, characters, count < room ? count : room, attribute);
}

}  // namespace machine
