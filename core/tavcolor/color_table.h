// The colour table: foreground and background of TAVRO's four types of
// text, and the attribute bytes derived from them, kept in records 48-83 as
// twelve three-character decimal fields.
#pragma once

#include <stdint.h>

#include "core/common/console.h"
#include "core/common/settings_file.h"

enum TextType : uint8_t { Bright = 1, Normal = 2, Help = 3, Highlighted = 4 };

constexpr uint16_t color_table_first_record = 48;
constexpr uint16_t color_table_last_record = 83;
constexpr uint8_t color_field_count = 12;
constexpr uint8_t color_field_width = 3;
static_assert(color_table_last_record - color_table_first_record + 1 == color_field_count * color_field_width);

// Six rows by two columns, row-major as stored. Rows 1-4 are foreground and
// background of a text type; rows 5-6 are the attribute bytes of Bright,
// Normal, Highlighted and Normal again, recomputed at every save.
struct ColorTable {
    int16_t cells[6][2];
};

inline int16_t& foreground(ColorTable& t, TextType type) {
    return t.cells[type - 1][0];
}
inline int16_t& background(ColorTable& t, TextType type) {
    return t.cells[type - 1][1];
}

struct ColorField {
    char text[color_field_width];
};

// The last three characters of value + 1000: 7 gives "007", 1234 "234",
// -5 "995".
ColorField encode_color_field(int16_t value);
// The three characters read as a decimal number; blanks are ignored, the
// first character that cannot continue the number ends it, no number is 0.
int16_t decode_color_field(const uint8_t* text);

// Records 48-83 as read, one character per record.
struct ColorTableText {
    uint8_t bytes[color_field_count * color_field_width];
};

ColorTableText read_color_table_text(Console& console, SettingsFile file);
// The twelve fields decoded into the cells in row-major order.
ColorTable decode_color_table(const ColorTableText& text);
ColorTable load_color_table(Console& console, SettingsFile file);
// Whether the records ever held a table: a digit in any of them. A new
// file, or one that ends before record 48, holds only NUL bytes there.
bool holds_a_color(const ColorTableText& text);
// Not set once the Bright foreground is above 90: the reset marker "100".
bool color_table_is_set(const ColorTable& table);
// Rows 1-4 from the defaults of the adapter kind; rows 5-6 stay.
void set_default_colors(ColorTable& table, AdapterKind kind);
// The table TAVCOLOR starts from, for the display kind `kind`: a table that
// is not set gives the defaults, saved at once (`reset`); records that never
// held a colour would read as black on black and give the defaults too,
// which reach the file with the next save; any other table is the stored one.
struct StartingTable {
    ColorTable table;
    bool reset;
};
StartingTable starting_color_table(const ColorTableText& stored, AdapterKind kind);
// Computes rows 5-6 and saves all 36 records (save_records: record 83
// first, then 48-82 in ascending order, then the commit).
void save_color_table(Console& console, SettingsFile file, ColorTable& table);
