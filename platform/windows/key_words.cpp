#include "platform/windows/key_words.h"

#include "platform/console/pc_keys.h"

namespace windows_machine {

namespace {

namespace k = pc_console::pc_keys;

// The cursor and editing keys by virtual key: the grey ones (enhanced)
// and, with Num Lock off or Shift held, the keypad's.
struct EditByKey {
    uint16_t virtual_key;
    k::EditKey key;
};
constexpr EditByKey edit_keys[] = {
    {vk::home, k::home},     {vk::up, k::up},   {vk::prior, k::page_up}, {vk::left, k::left},
    {vk::right, k::right},   {vk::end, k::end}, {vk::down, k::down},     {vk::next, k::page_down},
    {vk::insert, k::insert}, {vk::del, k::del}, {0x0C, k::center},  // VK_CLEAR: keypad 5 without Num Lock
};

// The keypad's own keys that give a character whatever Num Lock says.
struct KeypadByKey {
    uint16_t virtual_key;
    uint16_t word;
};
constexpr KeypadByKey keypad_operators[] = {
    {vk::multiply, k::word(0x37, '*')},
    {vk::add, k::word(0x4E, '+')},
    {vk::subtract, k::word(0x4A, '-')},
    {vk::divide, k::word(0xE0, '/')},
};

unsigned modifiers_of(uint32_t state) {
    unsigned m = 0;
    if ((state & key_state::shift) != 0) m |= k::shift;
    if ((state & (key_state::left_ctrl | key_state::right_ctrl)) != 0) m |= k::ctrl;
    if ((state & (key_state::left_alt | key_state::right_alt)) != 0) m |= k::alt;
    return m;
}

// The keypad's digit and point keys with Num Lock on (and no Shift): the
// character with the scan code of the editing key on the same key.
uint16_t keypad_digit(uint16_t virtual_key) {
    if (virtual_key >= vk::numpad0 && virtual_key <= vk::numpad0 + 9) {
        constexpr uint8_t scans[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
        return k::word(scans[virtual_key - vk::numpad0], static_cast<uint8_t>('0' + virtual_key - vk::numpad0));
    }
    return virtual_key == vk::decimal ? k::word(0x53, '.') : 0;
}

}  // namespace

uint16_t bios_key_word(const ConsoleKey& key, int cp437) {
    if (!key.down) return 0;
    const unsigned m = modifiers_of(key.state);
    const uint16_t v = key.virtual_key;
    if (v >= vk::f1 && v <= vk::f12) return k::function_word(v - vk::f1 + 1, m);
    if (uint16_t digit = keypad_digit(v); digit != 0) {
        // Alt with a keypad digit is DOS's way of typing a code; the
        // console composes those itself and hands over the character.
        return (m & k::alt) != 0 ? 0 : digit;
    }
    for (const EditByKey& e : edit_keys) {
        if (e.virtual_key != v) continue;
        // An editing key of the grey block reads E0h in the character byte
        // on an enhanced keyboard; the programs take the scan code alone,
        // as from the keypad.
        return k::edit_word(e.key, m);
    }
    for (const KeypadByKey& p : keypad_operators)
        if (p.virtual_key == v) return (m & k::alt) != 0 ? k::word(static_cast<uint8_t>(p.word >> 8), 0) : p.word;
    if (v == vk::enter && (key.state & key_state::enhanced) != 0) return k::word(0xE0, (m & k::ctrl) != 0 ? 10 : 13);
    switch (v) {
        case vk::shift:
        case vk::control:
        case vk::menu:
        case vk::capital:
        case vk::numlock:
        case vk::scroll:
        case vk::pause:
            return 0;
        default:
            break;
    }
    const uint16_t c = key.character;
    if ((m & k::alt) != 0 && (m & k::ctrl) == 0) {
        // Alt with a key: its extended code, from the key's own character
        // without Alt (the console gives the plain one), the letters lower.
        uint8_t plain = c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + ('a' - 'A')) : static_cast<uint8_t>(c);
        if (c == 0 && v >= 'A' && v <= 'Z') plain = static_cast<uint8_t>(v + ('a' - 'A'));
        if (c == 0 && v >= '0' && v <= '9') plain = static_cast<uint8_t>(v);
        if (v == vk::escape) return k::word(1, 0);
        return c < 128 ? k::alt_word(plain) : 0;
    }
    if (v == vk::escape) return k::word(1, k::esc);
    if (c == 0) return 0;
    if (c < 128) return k::character_word(static_cast<uint8_t>(c));
    return cp437 > 0 ? k::word(0, static_cast<uint8_t>(cp437)) : 0;
}

}  // namespace windows_machine
