// The mouse driver of platform/machine.h on DOS: INT 33h. Once a reset has
// found none, no INT 33h is made: a machine without a mouse runs as it
// always has.
#include "arch/far_memory.h"
#include "platform/dos/interrupt.h"
#include "platform/dos/machine_dos.h"
#include "platform/machine.h"

namespace machine {

namespace {

constexpr uint16_t mouse_vector = 0x33 * 4;
constexpr uint8_t left_button = 1;

bool mouse_there = false;
// The cell where the left button went down, row high and column low, and
// whether it is down; a click is its release on the same cell.
uint16_t press_cell = 0;
bool left_down = false;

dos::Result mouse_call(uint16_t ax) {
    return dos::interrupt<0x33>(ax);
}

}  // namespace

bool mouse_reset() {
    // DOS 2 leaves the vector 0 where no driver has set it: an INT 33h
    // there would run the vector table as code.
    mouse_there = (dos::far_load_word(0, mouse_vector) | dos::far_load_word(0, mouse_vector + 2)) != 0 &&
                  mouse_call(0x0000).ax == 0xFFFF;
    left_down = false;
    return mouse_there;
}

}  // namespace machine

bool dos_mouse_watched() {
    return machine::mouse_there;
}

namespace machine {

void mouse_show() {
    if (mouse_there) mouse_call(0x0001);
}

void mouse_hide() {
    if (mouse_there) mouse_call(0x0002);
}

// The driver's position is in pixels, eight to a character cell either
// way in the 80-column text modes.
bool take_click(uint8_t& row, uint8_t& column) {
    if (!mouse_there) return false;
    dos::Result r = mouse_call(0x0003);
    bool down = (r.bx & left_button) != 0;
    uint16_t cell = static_cast<uint16_t>((r.dx >> 3) << 8 | ((r.cx >> 3) & 0xFF));
    bool was_down = left_down;
    left_down = down;
    if (down && !was_down) press_cell = cell;
    if (down || !was_down || cell != press_cell) return false;
    row = dos::high(cell);
    column = dos::low(cell);
    return true;
}

}  // namespace machine
