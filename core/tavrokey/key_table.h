// The keys that can become TAVRO's trigger key: 36 letters and top-row
// digits, and the function keys F1-F10. For each the settings file stores
// the extended code that the keyboard reports for Alt together with it.
#pragma once

#include <stdint.h>

constexpr uint8_t key_table_size = 36;

// One letter or top-row digit: its name (the character typed, shown and
// stored) and the code of Alt with it.
struct KeyEntry {
    char name;
    uint8_t code;
};

// The entries numbered 1-36 in keyboard order.
struct KeyTable {
    KeyEntry entries[key_table_size];
};

// A key's name: one to three characters for a key of the tables. Read back
// from a settings file it may be empty or hold any byte at all.
struct KeyName {
    uint8_t length;
    char text[3];
};

// A chosen key: its name and the code byte stored for it.
struct TriggerKey {
    KeyName name;
    uint8_t code;
};

// The rows of the keyboard; within a row the codes rise by one.
inline constexpr KeyTable key_table = {{
    {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123}, {'5', 124}, {'6', 125}, {'7', 126}, {'8', 127}, {'9', 128},
    {'0', 129}, {'Q', 16},  {'W', 17},  {'E', 18},  {'R', 19},  {'T', 20},  {'Y', 21},  {'U', 22},  {'I', 23},
    {'O', 24},  {'P', 25},  {'A', 30},  {'S', 31},  {'D', 32},  {'F', 33},  {'G', 34},  {'H', 35},  {'J', 36},
    {'K', 37},  {'L', 38},  {'Z', 44},  {'X', 45},  {'C', 46},  {'V', 47},  {'B', 48},  {'N', 49},  {'M', 50},
}};

namespace key_table_detail {

constexpr bool same_text(const char* a, const char* b) {
    for (; *a != 0 || *b != 0; ++a, ++b)
        if (*a != *b) return false;
    return true;
}

// The names of the entries, in order, are exactly `names`.
constexpr bool names_are(const KeyTable& t, const char* names) {
    for (uint8_t i = 0; i < key_table_size; ++i)
        if (names[i] != t.entries[i].name) return false;
    return names[key_table_size] == 0;
}

constexpr bool codes_in_range(const KeyTable& t) {
    for (const KeyEntry& e : t.entries)
        if (e.code < 16 || e.code > 129) return false;
    return true;
}

constexpr bool names_unique(const KeyTable& t) {
    for (uint8_t i = 0; i < key_table_size; ++i)
        for (uint8_t j = 0; j < i; ++j)
            if (t.entries[i].name == t.entries[j].name) return false;
    return true;
}

constexpr bool names_are_digits_or_capitals(const KeyTable& t) {
    for (const KeyEntry& e : t.entries)
        if (!((e.name >= '0' && e.name <= '9') || (e.name >= 'A' && e.name <= 'Z'))) return false;
    return true;
}

}  // namespace key_table_detail

static_assert(sizeof key_table.entries / sizeof key_table.entries[0] == 36, "36 keys");
static_assert(key_table_detail::names_are(key_table, "1234567890QWERTYUIOPASDFGHJKLZXCVBNM"));
static_assert(key_table_detail::codes_in_range(key_table), "stored codes lie in 16-129");
static_assert(key_table_detail::names_unique(key_table), "no character names two keys");
static_assert(key_table_detail::names_are_digits_or_capitals(key_table));
static_assert(key_table.entries[8].code == 128 && key_table.entries[9].code == 129, "9 and 0 lie above 127");

// F1-F10, indexed by the extended code of the key stroke (59-68). The code
// stored for a function key is that index plus 45: the code of Alt with it.
constexpr uint8_t first_function_key = 59;
constexpr uint8_t last_function_key = 68;
constexpr uint8_t function_key_count = last_function_key - first_function_key + 1;
constexpr uint8_t alt_function_key_offset = 45;

struct FunctionKeyNames {
    char names[function_key_count][4];
};

inline constexpr FunctionKeyNames function_key_names = {{"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"}};

static_assert(function_key_count == 10);
static_assert(key_table_detail::same_text(function_key_names.names[0], "F1"));
static_assert(key_table_detail::same_text(function_key_names.names[9], "F10"));
static_assert(last_function_key + alt_function_key_offset == 113, "Alt+F10 is 113");

// The 1-based number of the entry whose name is c, or 0: its index in
// `entries` plus one. Exact: a lower-case letter is not found, and neither
// is NUL.
uint8_t find_key_entry(const KeyTable& table, uint8_t c);

struct FunctionKeyLookup {
    bool found;
    TriggerKey key;
};

// F1-F10 for the extended codes 59-68; nothing for any other code.
FunctionKeyLookup find_function_key(uint8_t extended_code);
