/*
 * Checks the table of key characters with their Alt codes and the lookups by character and by
 * function key code. The expected table is rebuilt from the four keyboard rows, and the character
 * lookup is then run both on chosen characters and on the table's own entries. Positions returned
 * by that lookup count from 1, while the entries array counts from 0. The function key lookup is
 * tested apart, with codes on both sides of its range.
 */
#include "core/tavrokey/key_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The length decides where the name ends, so F1 and F10 both come out whole without relying on a
// NUL.
std::string name_of(const KeyName& name) {
    return std::string(name.text, name.length);
}

TEST(KeyTable, EntriesFollowTheKeyboardRowsWithAltCodesRisingByOne) {
    // Each row of the keyboard and the code that Alt gives with its first key.
    struct Row {
        const char* keys;
        int first_code;
    };
    const Row rows[] = {{"1234567890", 120}, {"QWERTYUIOP", 16}, {"ASDFGHJKL", 30}, {"ZXCVBNM", 44}};
    const KeyTable& table = key_table;
    int entry = 0;
    for (const Row& row : rows) {
        // The index i restarts with each row while entry runs on through the table. E, for
        // example, has i = 2 in the second row, so its code is 16 + 2 = 18, and it sits at index
        // 12.
        for (int i = 0; row.keys[i] != 0; ++i, ++entry) {
            // Stops the test before a row longer than expected could read past the array.
            ASSERT_LT(entry, key_table_size);
            EXPECT_EQ(table.entries[entry].name, row.keys[i]) << "entry " << entry + 1;
            EXPECT_EQ(table.entries[entry].code, row.first_code + i) << row.keys[i];
        }
    }
    EXPECT_EQ(entry, key_table_size);
    std::string names;
    for (const KeyEntry& e : table.entries) names += e.name;
    EXPECT_EQ(names, "1234567890QWERTYUIOPASDFGHJKLZXCVBNM");
}

// The result is 1 for the first entry and 0 for no match. D is 23: ten digits, ten keys of the Q
// row, then third in the A row. Lower case is not folded, so q finds nothing.
TEST(KeyTable, FindKeyEntryIsTheExactPositionInKeyCharacters) {
    struct Case {
        uint8_t c;
        int entry;
    };
    const Case cases[] = {
        {'Q', 11}, {'0', 10}, {'1', 1}, {'9', 9}, {'A', 21}, {'D', 23}, {'M', 36}, {'q', 0}, {'a', 0},
        {'!', 0},  {' ', 0},  {27, 0},  {0, 0},   {13, 0},   {'@', 0},  {'[', 0},  {128, 0}, {255, 0},
    };
    const KeyTable& table = key_table;
    for (const Case& c : cases) EXPECT_EQ(find_key_entry(table, c.c), c.entry) << "character " << int(c.c);
    // A character listed twice would fail here, since one lookup cannot return both positions.
    for (int i = 0; i < key_table_size; ++i)
        EXPECT_EQ(find_key_entry(table, static_cast<uint8_t>(table.entries[i].name)), i + 1);
}

TEST(FunctionKeys, OnlyTheCodesOfF1ToF10AreFunctionKeys) {
    struct Case {
        uint8_t code;
        const char* name;  // nullptr: no function key
        // The code plus 45: F1 gives 59 + 45 = 104 and F10 gives 68 + 45 = 113. Passed in as
        // codes, 104 and 113 must not be found.
        int stored;
    };
    const Case cases[] = {
        {59, "F1", 104},   {60, "F2", 105},   {63, "F5", 108},   {67, "F9", 112},
        {68, "F10", 113},  {58, nullptr, 0},  {69, nullptr, 0},                      // either side
        {84, nullptr, 0},  {94, nullptr, 0},  {104, nullptr, 0}, {113, nullptr, 0},  // Shift/Ctrl/Alt+F
        {133, nullptr, 0}, {134, nullptr, 0},                                        // F11, F12
        {72, nullptr, 0},  {16, nullptr, 0},  {0, nullptr, 0},   {255, nullptr, 0},
    };
    for (const Case& c : cases) {
        FunctionKeyLookup f = find_function_key(c.code);
        EXPECT_EQ(f.found, c.name != nullptr) << "code " << int(c.code);
        // Without a match there is no key to compare, and a null name must not reach the string
        // comparison.
        if (c.name == nullptr || !f.found) continue;
        EXPECT_EQ(name_of(f.key.name), c.name);
        EXPECT_EQ(f.key.code, c.stored);
    }
}

}  // namespace
