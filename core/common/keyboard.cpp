#include "core/common/keyboard.h"

#include "core/common/program_end.h"

KeyStroke poll_key(Console& console) {
    if (!machine::stdin_is_console()) {
        int16_t byte = machine::stdin_byte();
        if (byte < 0) end_program(console);
        return KeyStroke{1, {static_cast<uint8_t>(byte), 0}};
    }
    uint16_t word = 0;
    while (machine::take_key(word)) {
        if (word == 0) continue;  // Ctrl+Break leaves a zero word: no key
        uint8_t character = static_cast<uint8_t>(word & 0xFF);
        uint8_t scan = static_cast<uint8_t>(word >> 8);
        // The enhanced keyboard marks its own cursor keys with E0h; they are
        // the same keys as their twins on the keypad.
        if (character == 0 || (character == 0xE0 && scan != 0)) return KeyStroke{2, {0, scan}};
        return KeyStroke{1, {character, 0}};
    }
    return KeyStroke{0, {0, 0}};
}

namespace {

// Polls the keyboard and, with `clicks`, the mouse: one loop for the two
// waits, each program linking only the one it uses.
template <bool clicks>
KeyStroke wait_for_input(Console& console, Click& click) {
    for (;;) {
        KeyStroke key = poll_key(console);
        if (key.length != 0 || (clicks && machine::take_click(click.row, click.column))) return key;
        machine::idle(machine::wait_for_input);
    }
}

}  // namespace

KeyStroke wait_for_key(Console& console) {
    Click unused;
    return wait_for_input<false>(console, unused);
}

KeyStroke wait_for_key_or_click(Console& console, Click& click) {
    machine::mouse_show();
    KeyStroke key = wait_for_input<true>(console, click);
    machine::mouse_hide();
    return key;
}
