// Key strokes.
#pragma once

#include <stdint.h>

#include "core/common/console.h"

// What a keyboard poll yields: nothing, one character code, or NUL followed
// by an extended key code.
struct KeyStroke {
    uint8_t length;  // 0, 1 or 2
    uint8_t bytes[2];
};

constexpr uint8_t key_escape = 27;
constexpr uint8_t key_f1 = 59;
constexpr uint8_t key_f10 = 68;

inline bool is_extended(const KeyStroke& k) {
    return k.length == 2;
}
// The character of a one-byte stroke, or the code of an extended one.
inline uint8_t key_code(const KeyStroke& k) {
    return k.bytes[k.length - 1];
}

// Returns at once. With standard input redirected it yields the next byte of
// the input, and ends the program when the input is exhausted.
KeyStroke poll_key(Console& console);

// Polls until a key comes; the machine idles between two polls.
KeyStroke wait_for_key(Console& console);

// A click of the mouse's left button on a character cell, in the BIOS's
// rows and columns (from 0).
struct Click {
    uint8_t row;
    uint8_t column;
};

// As wait_for_key, and a click ends the wait too: it comes as a stroke of
// length 0, the cell in `click`. The mouse driver's cursor shows while the
// program waits and is hidden again before it returns, so that nothing the
// program stores into the page meets it.
KeyStroke wait_for_key_or_click(Console& console, Click& click);
