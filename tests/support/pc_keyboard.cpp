/*
 * Turns a BIOS key word into the key and modifier that produce it, and fills in the scan code
 * where the word has only a character. Both functions rest on one constant table: pc_key searches
 * it, and typed_word keeps just the word of what pc_key finds.
 */
#include "tests/support/pc_keyboard.h"

namespace {

// Set 1 scan codes of the US layout; the arrows and the keys above them
// are the numeric pad's (Num Lock off), whose words carry no E0h.
constexpr PcKey keys[] = {
    {0x011B, "esc", nullptr},
    {0x0231, "1", nullptr},
    {0x0221, "1", "shift"},
    {0x0332, "2", nullptr},
    {0x0340, "2", "shift"},
    {0x0433, "3", nullptr},
    {0x0423, "3", "shift"},
    {0x0534, "4", nullptr},
    {0x0524, "4", "shift"},
    {0x0635, "5", nullptr},
    {0x0625, "5", "shift"},
    {0x0736, "6", nullptr},
    {0x075E, "6", "shift"},
    {0x0837, "7", nullptr},
    {0x0826, "7", "shift"},
    {0x0938, "8", nullptr},
    {0x092A, "8", "shift"},
    {0x0A39, "9", nullptr},
    {0x0A28, "9", "shift"},
    {0x0B30, "0", nullptr},
    {0x0B29, "0", "shift"},
    {0x0C2D, "minus", nullptr},
    {0x0C5F, "minus", "shift"},
    {0x0D3D, "equal", nullptr},
    {0x0D2B, "equal", "shift"},
    {0x1071, "q", nullptr},
    {0x1177, "w", nullptr},
    {0x1265, "e", nullptr},
    {0x1372, "r", nullptr},
    {0x1474, "t", nullptr},
    {0x1579, "y", nullptr},
    {0x1675, "u", nullptr},
    {0x1769, "i", nullptr},
    {0x186F, "o", nullptr},
    {0x1970, "p", nullptr},
    {0x1A5B, "bracket_left", nullptr},
    {0x1A7B, "bracket_left", "shift"},
    {0x1B5D, "bracket_right", nullptr},
    {0x1B7D, "bracket_right", "shift"},
    {0x1C0D, "ret", nullptr},
    {0x1E61, "a", nullptr},
    {0x1F73, "s", nullptr},
    {0x2064, "d", nullptr},
    {0x2166, "f", nullptr},
    {0x2267, "g", nullptr},
    {0x2368, "h", nullptr},
    {0x246A, "j", nullptr},
    {0x256B, "k", nullptr},
    {0x266C, "l", nullptr},
    {0x273B, "semicolon", nullptr},
    {0x273A, "semicolon", "shift"},
    {0x2827, "apostrophe", nullptr},
    {0x2822, "apostrophe", "shift"},
    {0x2960, "grave_accent", nullptr},
    {0x297E, "grave_accent", "shift"},
    {0x2B5C, "backslash", nullptr},
    {0x2B7C, "backslash", "shift"},
    {0x2C7A, "z", nullptr},
    {0x2D78, "x", nullptr},
    {0x2E63, "c", nullptr},
    {0x2F76, "v", nullptr},
    {0x3062, "b", nullptr},
    {0x316E, "n", nullptr},
    {0x326D, "m", nullptr},
    {0x332C, "comma", nullptr},
    {0x333C, "comma", "shift"},
    {0x342E, "dot", nullptr},
    {0x343E, "dot", "shift"},
    {0x352F, "slash", nullptr},
    {0x353F, "slash", "shift"},
    {0x3920, "spc", nullptr},
    {0x3B00, "f1", nullptr},
    {0x3C00, "f2", nullptr},
    {0x3D00, "f3", nullptr},
    {0x3E00, "f4", nullptr},
    {0x3F00, "f5", nullptr},
    {0x4000, "f6", nullptr},
    {0x4100, "f7", nullptr},
    {0x4200, "f8", nullptr},
    {0x4300, "f9", nullptr},
    {0x4400, "f10", nullptr},
    {0x8500, "f11", nullptr},
    {0x8600, "f12", nullptr},
    {0x4700, "kp_7", nullptr},
    {0x4800, "kp_8", nullptr},
    {0x4900, "kp_9", nullptr},
    {0x4B00, "kp_4", nullptr},
    {0x4D00, "kp_6", nullptr},
    {0x4F00, "kp_1", nullptr},
    {0x5000, "kp_2", nullptr},
    {0x5100, "kp_3", nullptr},
    {0x5200, "kp_0", nullptr},
    {0x5300, "kp_decimal", nullptr},
    {0x1B00, "bracket_right", "alt"},
};

constexpr uint16_t scan_code(uint16_t word) {
    return word >> 8;
}
static_assert(scan_code(keys[0].word) == 1, "Esc is key 1");

}  // namespace

// A word with a scan code must match an entry in full, while one without is looked up by its
// character. So 0x001B finds Esc (0x011B), but 0x1B00 finds the right bracket with alt.
std::optional<PcKey> pc_key(uint16_t word) {
    // Zero is kept out because its low byte would match the first entry without a character, F1
    // (0x3B00).
    const bool character_alone = scan_code(word) == 0 && word != 0;
    // An upper-case letter is its lower-case key with shift.
    if (character_alone && word >= 'A' && word <= 'Z') {
        // The recursion goes one level deep, as a lower-case letter fails the range test above.
        // The result is used unchecked, so the table must keep all 26 letters.
        std::optional<PcKey> lower = pc_key(static_cast<uint16_t>(word + ('a' - 'A')));
        // Scan code from the table, character from the caller: 0x0041 finds 0x1E61 for "a" and
        // gives 0x1E41 with shift.
        return PcKey{static_cast<uint16_t>((lower->word & 0xFF00) | word), lower->qcode, "shift"};
    }
    // The first match wins, so for a lone character no two entries may share a nonzero low byte
    // with different keys.
    for (const PcKey& key : keys)
        if (character_alone ? (key.word & 0xFF) == word : key.word == word) return key;
    return std::nullopt;
}

// Completes a lone character, as 0x0021 to 0x0221. A word the table lacks comes back unchanged,
// among them 0xFFFF and an already completed capital such as 0x1E41.
uint16_t typed_word(uint16_t word) {
    std::optional<PcKey> key = pc_key(word);
    return key ? key->word : word;
}
