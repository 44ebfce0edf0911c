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
