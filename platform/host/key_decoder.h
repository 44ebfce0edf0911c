// Turns the bytes a terminal sends for key presses into the key words the
// PC keyboard BIOS keeps in its buffer: scan code in the high byte,
// character code in the low byte (0 for a key without a character).
#pragma once

#include <stdint.h>

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

// What the decoder is passing over: a terminal string (OSC, DCS, APC, PM,
// SOS) up to its terminator, or a control sequence too long to keep, up to
// its final byte. None of their bytes is a key stroke.
enum class Skipping : uint8_t { nothing, string, csi, ss3 };

struct KeyDecoder {
    // Sequences this terminal sends, from its terminfo entry; they are
    // tried before the common forms.
    std::vector<std::pair<std::string, uint16_t>> sequences;
    bool utf8 = true;              // multi-byte characters are UTF-8, else Latin-1
    int64_t escape_delay_ms = 25;  // how long a lone Esc waits for the rest of a sequence

    std::string pending;  // the start of a sequence still incomplete
    int64_t pending_since_ms = 0;
    Skipping skipping = Skipping::nothing;
    int64_t last_bytes_ms = 0;  // when the last bytes came: what is being passed over ends after the delay

    // Mouse reports in xterm's SGR form (ESC [ < b ; x ; y M, m for a
    // release) and in its older one (ESC [ M and three bytes, each 32 plus
    // the button, the column and the row; where the characters are UTF-8,
    // one past 7Fh as a character of two bytes, as mode 1005 sends it)
    // count once the program asked for them; before, and when
    // malformed, they are no key, as every other report is. A press and a
    // release of the left button on the same cell is a click, appended to
    // `clicks` as its row and column from 0.
    bool mouse = false;
    bool left_down = false;
    uint8_t press_row = 0;
    uint8_t press_column = 0;
    std::deque<std::pair<uint8_t, uint8_t>> clicks;
};

// A control sequence longer than this names no key; from this length on
// its bytes are passed over rather than kept.
constexpr size_t longest_key_sequence = 32;

// Decodes `bytes` that arrived at `now_ms`; complete key strokes are
// appended to `out`, oldest first. An incomplete sequence is kept for the
// next call; one left waiting past the escape delay is decided first.
void decode_keys(KeyDecoder& decoder, std::string_view bytes, int64_t now_ms, std::deque<uint16_t>& out);

// Decides a sequence that has waited the escape delay: a lone Esc is the
// Esc key, Esc with one character is Alt with that key, a sequence broken
// off names no key. A terminal string ends at its terminator, an Esc, or
// once no byte has come for the escape delay, however its bytes came: a
// string that never ends swallows no key typed after it.
void expire_keys(KeyDecoder& decoder, int64_t now_ms, std::deque<uint16_t>& out);

// When an incomplete sequence or what is being passed over must be
// decided, or -1 when none waits.
int64_t key_deadline(const KeyDecoder& decoder);

}  // namespace host
