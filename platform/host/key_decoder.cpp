#include "platform/host/key_decoder.h"

#include <vector>

#include "platform/console/cp437.h"
#include "platform/console/pc_keys.h"

namespace host {

namespace {

using namespace pc_console::pc_keys;

// xterm's modifier parameter: 1 + a bit set of Shift 1, Alt 2, Ctrl 4,
// Meta 8 (taken as Alt).
unsigned modifiers_of(int parameter) {
    if (parameter < 2) return 0;
    unsigned bits = static_cast<unsigned>(parameter - 1);
    unsigned m = bits & 7;
    if (bits & 8) m |= alt;
    return m;
}

// The final letter of CSI or SS3 forms that name a key by letter.
bool letter_key(uint8_t final, unsigned m, uint16_t& out) {
    switch (final) {
        case 'A':
            out = edit_word(up, m);
            return true;
        case 'B':
            out = edit_word(down, m);
            return true;
        case 'C':
            out = edit_word(right, m);
            return true;
        case 'D':
            out = edit_word(left, m);
            return true;
        case 'E':
            out = edit_word(center, m);
            return true;
        case 'F':
            out = edit_word(end, m);
            return true;
        case 'H':
            out = edit_word(home, m);
            return true;
        case 'P':
            out = function_word(1, m);
            return true;
        case 'Q':
            out = function_word(2, m);
            return true;
        case 'R':
            out = function_word(3, m);
            return true;
        case 'S':
            out = function_word(4, m);
            return true;
        default:
            return false;
    }
}

// CSI n ~ (and rxvt's n $, n ^, n @ for Shift, Ctrl, Ctrl+Shift).
uint16_t tilde_key(int n, unsigned m) {
    switch (n) {
        case 1:
        case 7:
            return edit_word(home, m);
        case 2:
            return edit_word(insert, m);
        case 3:
            return edit_word(del, m);
        case 4:
        case 8:
            return edit_word(end, m);
        case 5:
            return edit_word(page_up, m);
        case 6:
            return edit_word(page_down, m);
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return function_word(n - 10, m);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return function_word(n - 11, m);
        case 23:
        case 24:
            return function_word(n - 12, m);
        default:
            return 0;
    }
}

// The keypad in application mode: ESC O p ... ESC O y are 0-9.
bool keypad_key(uint8_t final, uint16_t& out) {
    for (const KeypadKey& k : keypad_keys) {
        if (k.final == final) {
            out = k.key;
            return true;
        }
    }
    return false;
}

// A character key with modifiers, as CSI u reports it.
uint16_t modified_character(uint32_t code, unsigned m) {
    if (code >= 128) return 0;
    uint8_t c = static_cast<uint8_t>(code);
    if (m & alt) return alt_word(c);
    if (m & ctrl) {
        if (c >= 'a' && c <= 'z') return character_word(static_cast<uint8_t>(c - 'a' + 1));
        if (c >= 'A' && c <= 'Z') return character_word(static_cast<uint8_t>(c - 'A' + 1));
    }
    return character_word(c);
}

enum class Parse { complete, incomplete, invalid };

// A mouse report in xterm's SGR form: the button number with its
// modifier, motion and wheel bits, the cell from 1, and whether the
// button went down (M) or up (m).
struct MouseReport {
    bool valid = false;
    bool press = false;
    int button = 0;
    int column = 0;
    int row = 0;
};

struct Result {
    Parse status;
    size_t length;                      // bytes taken (complete and invalid)
    uint16_t key;                       // 0: the bytes name no key of the PC keyboard
    Skipping then = Skipping::nothing;  // what the bytes after these belong to
    MouseReport mouse{};
};

constexpr Result incomplete{Parse::incomplete, 0, 0};

// The bytes that end a terminal string besides ST (ESC \): BEL, and CAN and
// SUB, which cancel any sequence.
constexpr uint8_t bel = 0x07, can = 0x18, sub = 0x1A;

// ESC ] (OSC), ESC P (DCS), ESC _ (APC), ESC ^ (PM) and ESC X (SOS) begin
// a terminal string.
bool begins_string(uint8_t second) {
    return second == ']' || second == 'P' || second == '_' || second == '^' || second == 'X';
}

bool is_final(uint8_t c) {
    return c >= 0x40 && c <= 0x7E;
}

// A terminal may send the 8-bit forms of the controls: CSI 9Bh for ESC [,
// SS3 8Fh for ESC O, DCS 90h, SOS 98h, OSC 9Dh, PM 9Eh and APC 9Fh for the
// introducers of terminal strings, ST 9Ch for ESC \. Where its characters
// are not UTF-8 each is one byte; in UTF-8 it is the character of its
// code, U+0080-U+009F, C2h and the byte (a lone 80h-9Fh only continues a
// character).
constexpr uint8_t csi8 = 0x9B, ss3_8 = 0x8F, st8 = 0x9C;
constexpr uint8_t c1_lead = 0xC2;

bool is_c1(uint8_t c) {
    return c >= 0x80 && c <= 0x9F;
}

bool begins_string8(uint8_t c) {
    return c == 0x90 || c == 0x98 || c == 0x9D || c == 0x9E || c == 0x9F;
}

// An 8-bit control that begins a sequence of its own.
bool begins_sequence8(uint8_t c) {
    return c == csi8 || c == ss3_8 || begins_string8(c);
}

// The length of the 8-bit control that begins `s` (1, or 2 in UTF-8), 0
// when none does; `c1` its code.
size_t c1_control(std::string_view s, bool utf8, uint8_t& c1) {
    if (s.empty()) return 0;
    uint8_t c = static_cast<uint8_t>(s[0]);
    if (!utf8) {
        c1 = c;
        return is_c1(c) ? 1 : 0;
    }
    if (c != c1_lead || s.size() < 2 || !is_c1(static_cast<uint8_t>(s[1]))) return 0;
    c1 = static_cast<uint8_t>(s[1]);
    return 2;
}

// xterm's older mouse report after its ESC [ M (or CSI M): three
// "characters", each 32 plus the button bits, the column and the row.
// Where the characters are UTF-8, a byte C2h-DFh before a continuation
// byte is one character of UTF-8 (mode 1005, and terminals that send every
// byte past 7Fh so, for cells past 95); any other byte is one of its own.
Result parse_old_mouse(std::string_view s, size_t start, bool forced, bool utf8) {
    int values[3] = {0, 0, 0};
    size_t i = start;
    for (int& value : values) {
        if (i >= s.size()) return forced ? Result{Parse::invalid, s.size(), 0} : Result{Parse::incomplete, 0, 0};
        uint8_t c = static_cast<uint8_t>(s[i]);
        if (utf8 && c >= 0xC2 && c <= 0xDF) {
            if (i + 1 >= s.size() && !forced) return {Parse::incomplete, 0, 0};
            uint8_t next = i + 1 < s.size() ? static_cast<uint8_t>(s[i + 1]) : 0;
            if ((next & 0xC0) == 0x80) {
                value = ((c & 0x1F) << 6 | (next & 0x3F)) - 32;
                i += 2;
                continue;
            }
        }
        value = c - 32;
        ++i;
    }
    // The low two bits are the button, 3 a release of whichever was down.
    constexpr int release = 3;
    bool press = (values[0] & 3) != release;
    MouseReport report{values[0] >= 0, press, press ? values[0] : values[0] & ~3, values[1], values[2]};
    return {Parse::complete, i, 0, Skipping::nothing, report};
}

// "<" and three numbers between ";": the parameters of an SGR mouse report.
bool is_sgr_mouse_body(std::string_view body) {
    if (body.empty() || body[0] != '<') return false;
    int numbers = 0;
    size_t digits = 0;
    for (size_t k = 1; k <= body.size(); ++k) {
        if (k < body.size() && body[k] >= '0' && body[k] <= '9') {
            ++digits;
        } else if (k == body.size() || body[k] == ';') {
            if (digits == 0) return false;
            ++numbers;
            digits = 0;
        } else {
            return false;
        }
    }
    return numbers == 3;
}

// ESC [ ... or CSI ...: parameters, intermediates and a final byte from
// `start` on. `forced`: no more bytes are coming for it (the escape delay
// ran out).
Result parse_csi(std::string_view s, size_t start, bool forced, bool utf8) {
    size_t i = start;
    if (i < s.size() && s[i] == '[') {  // the Linux console's F1-F5: ESC [ [ A-E
        if (i + 1 >= s.size()) return forced ? Result{Parse::invalid, s.size(), 0} : incomplete;
        uint8_t f = static_cast<uint8_t>(s[i + 1]);
        if (f >= 'A' && f <= 'E') return {Parse::complete, i + 2, function_word(f - 'A' + 1, 0)};
        return {Parse::invalid, i + 2, 0};
    }
    if (i < s.size() && s[i] == 'M') return parse_old_mouse(s, i + 1, forced, utf8);
    std::vector<int> params{0};
    bool private_marker = false;
    for (; i < s.size(); ++i) {
        uint8_t c = static_cast<uint8_t>(s[i]);
        if (c >= '0' && c <= '9') {
            params.back() = params.back() * 10 + (c - '0');
            if (params.back() > 100000) params.back() = 100000;
        } else if (c == ';' || c == ':') {
            params.push_back(0);
        } else if (c >= '<' && c <= '?') {
            private_marker = true;
        } else if (c == '$' && !private_marker) {
            // rxvt's Shift form ends with "$" where others have "~"; before
            // another byte of a sequence "$" is an intermediate (a mode
            // report: CSI Ps ; Pm $ y).
            if (i + 1 >= s.size()) {
                if (forced) break;
                if (s.size() > longest_key_sequence) return {Parse::invalid, s.size(), 0, Skipping::csi};
                return incomplete;
            }
            uint8_t next = static_cast<uint8_t>(s[i + 1]);
            if (next < 0x20 || next > 0x7E) break;
            private_marker = true;
        } else if (c >= 0x20 && c <= 0x2F) {
            // an intermediate byte: no key form uses one
            private_marker = true;
        } else if (is_final(c)) {
            break;
        } else {
            return {Parse::invalid, i, 0};  // a control byte ends the broken sequence
        }
    }
    if (i >= s.size()) {
        // Too long for any key: the rest is passed over as it comes.
        if (s.size() > longest_key_sequence) return {Parse::invalid, s.size(), 0, Skipping::csi};
        // Broken off: it names no key.
        return forced ? Result{Parse::invalid, s.size(), 0} : incomplete;
    }
    uint8_t final = static_cast<uint8_t>(s[i]);
    size_t length = i + 1;
    // A report longer than any key sequence is passed over as it comes
    // when it comes in parts (Skipping::csi), so it is no report whole.
    bool fits = length <= longest_key_sequence;
    if (fits && (final == 'M' || final == 'm') && is_sgr_mouse_body(s.substr(start, i - start)))
        return {Parse::complete, length, 0, Skipping::nothing, {true, final == 'M', params[0], params[1], params[2]}};
    if (private_marker || length > longest_key_sequence) return {Parse::complete, length, 0};
    int first = params[0];
    unsigned m = params.size() > 1 ? modifiers_of(params[1]) : 0;
    uint16_t key = 0;
    if (final == '~' || final == '$' || final == '^' || final == '@') {
        if (final == '$') m |= shift;
        if (final == '^') m |= ctrl;
        if (final == '@') m |= ctrl | shift;
        key = tilde_key(first, m);
    } else if (final == 'Z') {
        key = word(15, 0);  // Shift+Tab
    } else if (final == 'u') {
        key = modified_character(static_cast<uint32_t>(first), m);
    } else if (letter_key(final, m, key)) {
        // ESC [ A, ESC [ 1;5 A, and ESC [ P as some terminals send F1
    }
    return {Parse::complete, length, key};
}

// ESC O x or SS3 x, with an optional modifier number from `start` on
// (ESC O 2 P: Shift+F1).
Result parse_ss3(std::string_view s, size_t start, bool forced) {
    size_t i = start;
    int parameter = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        parameter = parameter * 10 + (s[i++] - '0');
        if (parameter > 100000) parameter = 100000;  // a runaway number stays a number
    }
    if (i >= s.size()) {
        if (s.size() > longest_key_sequence) return {Parse::invalid, s.size(), 0, Skipping::ss3};
        return forced ? Result{Parse::invalid, s.size(), 0} : incomplete;
    }
    uint8_t final = static_cast<uint8_t>(s[i]);
    // No sequence ends in a control byte: ESC O before one is Alt+O, SS3
    // before one no key.
    if (final < 0x20 || final > 0x7E)
        return i == 2 && s[0] == esc ? Result{Parse::complete, 2, alt_word('O')} : Result{Parse::invalid, i, 0};
    if (i + 1 > longest_key_sequence) return {Parse::complete, i + 1, 0};
    uint16_t key = 0;
    if (!letter_key(final, modifiers_of(parameter), key)) keypad_key(final, key);
    return {Parse::complete, i + 1, key};
}

// One multi-byte character: UTF-8, or Latin-1 when the terminal is not UTF-8.
Result parse_multibyte(std::string_view s, bool utf8, bool forced) {
    uint8_t lead = static_cast<uint8_t>(s[0]);
    uint32_t cp = lead;
    size_t length = 1;
    if (utf8) {
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, cp = lead & 0x1F;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, cp = lead & 0x0F;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, cp = lead & 0x07;
        else
            return {Parse::invalid, 1, 0};
        for (size_t k = 1; k < length; ++k) {
            if (k >= s.size()) return forced ? Result{Parse::invalid, 1, 0} : incomplete;
            uint8_t c = static_cast<uint8_t>(s[k]);
            if ((c & 0xC0) != 0x80) return {Parse::invalid, k, 0};
            cp = cp << 6 | (c & 0x3F);
        }
    }
    int code = pc_console::unicode_to_cp437(cp);
    return {Parse::complete, length, code < 0 ? uint16_t{0} : word(0, static_cast<uint8_t>(code))};
}

// ESC followed by something: a sequence, a terminal string, or Alt with a key.
Result parse_escape(const KeyDecoder& d, std::string_view s, bool forced) {
    for (const auto& [sequence, key] : d.sequences) {
        if (s.substr(0, sequence.size()) == sequence) return {Parse::complete, sequence.size(), key};
    }
    bool prefix_of_known = false;
    for (const auto& entry : d.sequences)
        if (entry.first.size() > s.size() && entry.first.compare(0, s.size(), s) == 0) prefix_of_known = true;
    if (s.size() < 2) return forced ? Result{Parse::complete, 1, word(1, esc)} : incomplete;
    uint8_t second = static_cast<uint8_t>(s[1]);
    Result r{Parse::complete, 2, 0};
    uint8_t c1 = 0;
    if (second == esc || (c1_control(s.substr(1), d.utf8, c1) > 0 && begins_sequence8(c1))) {
        // Esc, and the second Esc begins whatever follows: Esc then F1 in
        // one read is ESC ESC O P (or ESC SS3 P).
        r = {Parse::complete, 1, word(1, esc)};
    } else if (s.size() == 2 && (second == '[' || second == 'O' || begins_string(second))) {
        // Alt with the key, unless the rest of a sequence follows within the delay.
        if (!forced) return incomplete;
        r.key = alt_word(second);
    } else if (second == '[') {
        r = parse_csi(s, 2, forced, d.utf8);
    } else if (second == 'O') {
        r = parse_ss3(s, 2, forced);
    } else if (begins_string(second)) {
        r = {Parse::invalid, 2, 0, Skipping::string};
    } else {
        r.key = second < 0x80 ? alt_word(second) : 0;
        // Alt with a multi-byte character names no PC key: take it whole.
        if (second >= 0x80) {
            Result m = parse_multibyte(s.substr(1), d.utf8, forced);
            if (m.status == Parse::incomplete) return m;
            r.length = 1 + m.length;
        }
    }
    if (prefix_of_known && !forced && r.status != Parse::incomplete) return incomplete;
    return r;
}

// An 8-bit control `c1` of `length` bytes: the same as its 7-bit form,
// and any other is no key.
Result parse_c1(std::string_view s, uint8_t c1, size_t length, bool forced, bool utf8) {
    if (c1 == csi8) return parse_csi(s, length, forced, utf8);
    if (c1 == ss3_8) return parse_ss3(s, length, forced);
    return {Parse::invalid, length, 0, begins_string8(c1) ? Skipping::string : Skipping::nothing};
}

Result parse_sequence(const KeyDecoder& d, std::string_view s, bool forced) {
    uint8_t c = static_cast<uint8_t>(s[0]);
    if (c == esc) return parse_escape(d, s, forced);
    uint8_t c1 = 0;
    if (size_t length = c1_control(s, d.utf8, c1); length > 0) return parse_c1(s, c1, length, forced, d.utf8);
    if (c >= 0x80) return parse_multibyte(s, d.utf8, forced);
    return {Parse::complete, 1, character_word(c)};
}

// Passes over the bytes of what the decoder is skipping; returns how many
// it took, and ends the skipping at its end.
size_t skip(KeyDecoder& d, std::string_view s, bool forced) {
    for (size_t i = 0; i < s.size(); ++i) {
        uint8_t c = static_cast<uint8_t>(s[i]);
        if (d.skipping == Skipping::string) {
            if (c == bel || c == can || c == sub) {
                d.skipping = Skipping::nothing;
                return i + 1;
            }
            uint8_t c1 = 0;
            if (size_t length = c1_control(s.substr(i), d.utf8, c1); length > 0) {
                // ST ends the string; any other control ends it as an Esc
                // would, and begins what comes next.
                d.skipping = Skipping::nothing;
                return c1 == st8 ? i + length : i;
            }
            if (d.utf8 && c == c1_lead && i + 1 == s.size() && !forced) return i;  // the byte after it decides
            if (c != esc) continue;
            if (i + 1 < s.size()) {
                // ST ends the string; an Esc before anything else ends it
                // and begins a sequence of its own.
                d.skipping = Skipping::nothing;
                return s[i + 1] == '\\' ? i + 2 : i;
            }
            // The Esc of an ST whose backslash comes late: the string ends.
            if (forced) {
                d.skipping = Skipping::nothing;
                return i + 1;
            }
            return i;  // the byte after the Esc decides
        }
        bool csi = d.skipping == Skipping::csi;
        if (csi ? c >= 0x20 && c <= 0x3F : c >= '0' && c <= '9') continue;
        d.skipping = Skipping::nothing;
        // The final byte ends the sequence; a control byte breaks it off
        // and is a key of its own.
        bool last = csi ? is_final(c) : c >= 0x20 && c <= 0x7E;
        return last ? i + 1 : i;
    }
    return s.size();
}

// A report the program asked for: the left button's press, and its
// release on the same cell, a click. Cells beyond what a PC screen's row
// or column byte can name, and cell 0, are no place.
void take_mouse_report(KeyDecoder& d, const MouseReport& r) {
    constexpr int motion = 32, wheel = 64, button_bits = 3;
    if (!d.mouse || !r.valid || r.row < 1 || r.column < 1 || r.row > 255 || r.column > 255) return;
    if ((r.button & (button_bits | motion | wheel)) != 0) return;  // another button, movement, the wheel
    uint8_t row = static_cast<uint8_t>(r.row - 1), column = static_cast<uint8_t>(r.column - 1);
    if (r.press) {
        d.left_down = true;
        d.press_row = row;
        d.press_column = column;
    } else if (d.left_down) {
        d.left_down = false;
        if (row == d.press_row && column == d.press_column) d.clicks.emplace_back(row, column);
    }
}

// Decodes the pending bytes. `forced`: the first sequence has waited the
// escape delay and is decided with what has come.
void run(KeyDecoder& d, std::deque<uint16_t>& out, bool forced) {
    size_t at = 0;
    std::string_view s = d.pending;
    while (at < s.size()) {
        if (d.skipping != Skipping::nothing) {
            Skipping before = d.skipping;
            size_t n = skip(d, s.substr(at), forced);
            at += n;
            forced = false;
            if (n == 0 && d.skipping == before) break;
            continue;
        }
        Result r = parse_sequence(d, s.substr(at), forced);
        if (r.status == Parse::incomplete) break;
        forced = false;
        if (r.status == Parse::complete && r.key != 0) out.push_back(r.key);
        if (r.status == Parse::complete) take_mouse_report(d, r.mouse);
        d.skipping = r.then;
        at += r.length;
    }
    d.pending.erase(0, at);
}

}  // namespace

void decode_keys(KeyDecoder& d, std::string_view bytes, int64_t now_ms, std::deque<uint16_t>& out) {
    expire_keys(d, now_ms, out);
    if (!bytes.empty()) d.last_bytes_ms = now_ms;
    size_t waiting = d.pending.size();
    d.pending.append(bytes);
    size_t before = d.pending.size();
    run(d, out, false);
    // The delay of an incomplete sequence runs from the arrival of its first byte.
    size_t taken = before - d.pending.size();
    if (!d.pending.empty() && taken >= waiting) d.pending_since_ms = now_ms;
}

void expire_keys(KeyDecoder& d, int64_t now_ms, std::deque<uint16_t>& out) {
    while (!d.pending.empty() && now_ms - d.pending_since_ms >= d.escape_delay_ms) run(d, out, true);
    // Nothing more of what is being passed over came for the delay: it
    // ended unseen (a string whose terminator never comes).
    if (d.pending.empty() && d.skipping != Skipping::nothing && now_ms - d.last_bytes_ms >= d.escape_delay_ms)
        d.skipping = Skipping::nothing;
}

int64_t key_deadline(const KeyDecoder& d) {
    if (!d.pending.empty()) return d.pending_since_ms + d.escape_delay_ms;
    return d.skipping == Skipping::nothing ? -1 : d.last_bytes_ms + d.escape_delay_ms;
}

}  // namespace host
