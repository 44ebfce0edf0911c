// The Windows console's key events as the PC's BIOS reports them: the
// fields of a KEY_EVENT record turned into a BIOS key word. Plain data in
// and out, so that the table is checked on any machine.
#pragma once

#include <stdint.h>

namespace windows_machine {

// The fields of a KEY_EVENT_RECORD that decide the key word.
struct ConsoleKey {
    bool down;
    uint16_t virtual_key;  // wVirtualKeyCode
    uint16_t character;    // uChar.UnicodeChar: a UTF-16 unit, 0 for none
    uint32_t state;        // dwControlKeyState
};

// The bits of dwControlKeyState (wincon.h).
namespace key_state {
constexpr uint32_t right_alt = 0x0001;
constexpr uint32_t left_alt = 0x0002;
constexpr uint32_t right_ctrl = 0x0004;
constexpr uint32_t left_ctrl = 0x0008;
constexpr uint32_t shift = 0x0010;
constexpr uint32_t num_lock = 0x0020;
constexpr uint32_t enhanced = 0x0100;  // the grey keys beside the keypad, keypad Enter and /
}  // namespace key_state

// The virtual-key codes the table names (winuser.h).
namespace vk {
constexpr uint16_t back = 0x08, tab = 0x09, enter = 0x0D, shift = 0x10, control = 0x11, menu = 0x12, pause = 0x13,
                   capital = 0x14, escape = 0x1B, space = 0x20, prior = 0x21, next = 0x22, end = 0x23, home = 0x24,
                   left = 0x25, up = 0x26, right = 0x27, down = 0x28, insert = 0x2D, del = 0x2E, numpad0 = 0x60,
                   multiply = 0x6A, add = 0x6B, separator = 0x6C, subtract = 0x6D, decimal = 0x6E, divide = 0x6F,
                   f1 = 0x70, f12 = 0x7B, numlock = 0x90, scroll = 0x91;
}  // namespace vk

// The BIOS key word of a key event, or 0 when the event puts nothing in
// the keyboard buffer (a release, a modifier alone, a key the PC has no
// word for). `cp437` is the PC character of the event's character (the
// console gives it in Unicode), -1 where code page 437 has none.
uint16_t bios_key_word(const ConsoleKey& key, int cp437);

}  // namespace windows_machine
