// The PC keyboard as its BIOS reports it: the key word of each key of the
// US layout, plain and with Shift, Ctrl and Alt. A key word has the scan
// code in the high byte and the character code in the low byte (0 for a
// key without a character).
#pragma once

#include <stdint.h>

#include <array>

namespace pc_console::pc_keys {

constexpr uint8_t esc = 0x1B;

constexpr uint16_t word(uint8_t scan, uint8_t character) {
    return static_cast<uint16_t>(scan << 8 | character);
}

// Scan codes of the US keyboard for the printable ASCII characters.
constexpr std::array<uint8_t, 128> make_scan_codes() {
    std::array<uint8_t, 128> s{};
    const char* rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
    const char* shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
    const uint8_t first[] = {2, 16, 30, 43};
    for (int r = 0; r < 4; ++r) {
        for (int i = 0; rows[r][i] != 0; ++i) {
            s[static_cast<uint8_t>(rows[r][i])] = static_cast<uint8_t>(first[r] + i);
            s[static_cast<uint8_t>(shifted[r][i])] = static_cast<uint8_t>(first[r] + i);
        }
    }
    s[' '] = 57;
    return s;
}
inline constexpr std::array<uint8_t, 128> scan_codes = make_scan_codes();
static_assert(scan_codes['q'] == 16 && scan_codes['a'] == 30 && scan_codes['z'] == 44 && scan_codes['m'] == 50);
static_assert(scan_codes['1'] == 2 && scan_codes['0'] == 11 && scan_codes['/'] == 53);

// The control characters that are not Ctrl with a letter, and the keys
// that give them.
struct ControlKey {
    uint8_t character;
    uint16_t key;
};
inline constexpr ControlKey control_keys[] = {
    {0, word(3, 0)},      // Ctrl+2 (Ctrl+@): NUL, an extended code
    {8, word(14, 8)},     // Backspace
    {0x7F, word(14, 8)},  // Backspace, as most terminals send it
    {9, word(15, 9)},     // Tab
    {10, word(28, 10)},   // Ctrl+Enter
    {13, word(28, 13)},   // Enter
    {28, word(43, 28)},   // Ctrl+Backslash
    {29, word(27, 29)},   // Ctrl+]
    {30, word(7, 30)},    // Ctrl+6 (Ctrl+^)
    {31, word(12, 31)},   // Ctrl+- (Ctrl+_)
};

// The word of a key with a character; Ctrl with a letter gives 1-26.
constexpr uint16_t character_word(uint8_t c) {
    for (const ControlKey& k : control_keys)
        if (k.character == c) return k.key;
    if (c >= 1 && c <= 26) return word(scan_codes['a' + c - 1], c);
    if (c < 128) return word(scan_codes[c], c);
    return word(0, c);
}
static_assert(character_word(0) == 0x0300 && character_word(0x7F) == 0x0E08 && character_word(13) == 0x1C0D);
static_assert(character_word(1) == 0x1E01 && character_word('A') == 0x1E41 && character_word(0xE1) == 0x00E1);

// Alt with a printable character: its key's extended code, or 0 for none.
constexpr uint16_t alt_word(uint8_t c) {
    if (c == 8 || c == 0x7F) return word(14, 0);
    if (c == 9) return word(0xA5, 0);
    if (c == 13) return word(28, 0);
    if (c == ' ') return word(57, ' ');
    if (c < 33 || c > 126) return 0;
    uint8_t scan = scan_codes[c];
    if (scan >= 2 && scan <= 11) return word(static_cast<uint8_t>(scan + 118), 0);  // top-row digits: 120-129
    if (scan == 12) return word(0x82, 0);
    if (scan == 13) return word(0x83, 0);
    return word(scan, 0);
}
static_assert(alt_word('a') == 0x1E00 && alt_word('1') == 0x7800 && alt_word('0') == 0x8100 && alt_word('=') == 0x8300);

enum Modifier : unsigned { shift = 1, alt = 2, ctrl = 4 };

// The function keys come in two runs, F1-F10 and F11-F12, each with the
// scan code of its first key plain and with each modifier.
struct FunctionRun {
    int first, last;  // key numbers
    uint8_t plain, with_shift, with_ctrl, with_alt;
};
inline constexpr FunctionRun function_runs[] = {
    {1, 10, 59, 84, 94, 104},
    {11, 12, 133, 135, 137, 139},
};

// F1-F12 with modifiers; Alt outranks Ctrl, Ctrl outranks Shift.
constexpr uint16_t function_word(int n, unsigned m) {
    for (const FunctionRun& r : function_runs) {
        if (n < r.first || n > r.last) continue;
        int base = (m & alt) ? r.with_alt : (m & ctrl) ? r.with_ctrl : (m & shift) ? r.with_shift : r.plain;
        return word(static_cast<uint8_t>(base + n - r.first), 0);
    }
    return 0;
}
static_assert(function_word(1, 0) == 0x3B00 && function_word(10, alt) == 0x7100 && function_word(12, shift) == 0x8800);
static_assert(function_word(5, alt | ctrl | shift) == function_word(5, alt) && function_word(13, 0) == 0);

// The cursor and editing keys: plain (also with Shift), with Ctrl, with
// Alt (0: the key has no Alt code).
struct EditKey {
    uint8_t plain, with_ctrl, with_alt;
};
inline constexpr EditKey home{0x47, 0x77, 0x97}, up{0x48, 0x8D, 0x98}, page_up{0x49, 0x84, 0x99},
    left{0x4B, 0x73, 0x9B}, center{0x4C, 0x8F, 0}, right{0x4D, 0x74, 0x9D}, end{0x4F, 0x75, 0x9F},
    down{0x50, 0x91, 0xA0}, page_down{0x51, 0x76, 0xA1}, insert{0x52, 0x92, 0xA2}, del{0x53, 0x93, 0xA3};

constexpr uint16_t edit_word(const EditKey& k, unsigned m) {
    uint8_t code = (m & alt) ? k.with_alt : (m & ctrl) ? k.with_ctrl : k.plain;
    return word(code, 0);
}

// The numeric keypad's keys, by the final byte of the SS3 form (ESC O x)
// a terminal sends for them in application mode.
struct KeypadKey {
    uint8_t final;
    uint16_t key;
};
inline constexpr KeypadKey keypad_keys[] = {
    {'p', word(0x52, '0')}, {'q', word(0x4F, '1')}, {'r', word(0x50, '2')}, {'s', word(0x51, '3')},
    {'t', word(0x4B, '4')}, {'u', word(0x4C, '5')}, {'v', word(0x4D, '6')}, {'w', word(0x47, '7')},
    {'x', word(0x48, '8')}, {'y', word(0x49, '9')}, {'M', word(0xE0, 13)},  {'j', word(0x37, '*')},
    {'k', word(0x4E, '+')}, {'l', word(0x33, ',')}, {'m', word(0x4A, '-')}, {'n', word(0x53, '.')},
    {'o', word(0xE0, '/')}, {'X', word(0x0D, '=')},
};
// The digits share their scan codes with the editing keys on the same keys.
static_assert(keypad_keys[0].key >> 8 == insert.plain && keypad_keys[7].key >> 8 == home.plain);

}  // namespace pc_console::pc_keys
