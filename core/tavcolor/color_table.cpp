#include "core/tavcolor/color_table.h"

namespace {

struct ColorPair {
    int16_t foreground;
    int16_t background;
};

constexpr ColorPair monochrome_defaults[4] = {{15, 0}, {7, 0}, {1, 0}, {0, 7}};
constexpr ColorPair color_defaults[4] = {{14, 1}, {7, 1}, {15, 1}, {0, 3}};

bool is_blank(uint8_t ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}
bool is_digit(uint8_t ch) {
    return ch >= '0' && ch <= '9';
}

int16_t attribute_of(const ColorTable& t, int row) {
    return static_cast<int16_t>(t.cells[row][1] * 16 + t.cells[row][0]);
}

}  // namespace

ColorField encode_color_field(int16_t value) {
    int32_t shifted = value + 1000;
    ColorField field{};
    bool negative = shifted < 0;
    int32_t magnitude = negative ? -shifted : shifted;
    for (int i = 2; i >= 0; --i) {
        field.text[i] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    // Only a damaged table gets here: keep the sign of a short negative.
    if (negative && shifted > -100) field.text[0] = '-';
    return field;
}

int16_t decode_color_field(const uint8_t* text) {
    bool negative = false;
    bool seen_sign = false;
    bool seen_point = false;
    bool seen_digit = false;
    int16_t whole = 0;
    int16_t fraction = 0;
    int16_t scale = 1;
    for (int i = 0; i < color_field_width; ++i) {
        uint8_t ch = text[i];
        if (is_blank(ch)) continue;
        if (is_digit(ch)) {
            seen_digit = true;
            if (seen_point) {
                fraction = static_cast<int16_t>(fraction * 10 + (ch - '0'));
                scale = static_cast<int16_t>(scale * 10);
            } else {
                whole = static_cast<int16_t>(whole * 10 + (ch - '0'));
            }
        } else if ((ch == '-' || ch == '+') && !seen_sign && !seen_digit && !seen_point) {
            seen_sign = true;
            negative = ch == '-';
        } else if (ch == '.' && !seen_point) {
            seen_point = true;
        } else {
            break;
        }
    }
    // A fraction goes to the nearest integer, halves away from zero.
    if (fraction * 2 >= scale) ++whole;
    return negative ? static_cast<int16_t>(-whole) : whole;
}

ColorTableText read_color_table_text(Console& console, SettingsFile file) {
    ColorTableText text;
    for (uint16_t r = color_table_first_record; r <= color_table_last_record; ++r)
        text.bytes[r - color_table_first_record] = read_record(console, file, r);
    return text;
}

ColorTable decode_color_table(const ColorTableText& text) {
    ColorTable table{};
    for (int k = 0; k < color_field_count; ++k)
        table.cells[k / 2][k % 2] = decode_color_field(text.bytes + k * color_field_width);
    return table;
}

ColorTable load_color_table(Console& console, SettingsFile file) {
    return decode_color_table(read_color_table_text(console, file));
}

bool holds_a_color(const ColorTableText& text) {
    for (uint8_t ch : text.bytes)
        if (is_digit(ch)) return true;
    return false;
}

bool color_table_is_set(const ColorTable& table) {
    return table.cells[0][0] <= 90;
}

void set_default_colors(ColorTable& table, AdapterKind kind) {
    const ColorPair* defaults = kind == AdapterKind::Monochrome ? monochrome_defaults : color_defaults;
    for (int row = 0; row < 4; ++row) {
        table.cells[row][0] = defaults[row].foreground;
        table.cells[row][1] = defaults[row].background;
    }
}

StartingTable starting_color_table(const ColorTableText& stored, AdapterKind kind) {
    StartingTable start{decode_color_table(stored), false};
    start.reset = !color_table_is_set(start.table);
    if (start.reset || !holds_a_color(stored)) set_default_colors(start.table, kind);
    return start;
}

void save_color_table(Console& console, SettingsFile file, ColorTable& table) {
    // Help text has no attribute byte of its own: Normal's stands twice.
    table.cells[4][0] = attribute_of(table, Bright - 1);
    table.cells[4][1] = attribute_of(table, Normal - 1);
    table.cells[5][0] = attribute_of(table, Highlighted - 1);
    table.cells[5][1] = attribute_of(table, Normal - 1);
    ColorTableText text;
    for (int k = 0; k < color_field_count; ++k) {
        ColorField field = encode_color_field(table.cells[k / 2][k % 2]);
        for (int i = 0; i < color_field_width; ++i)
            text.bytes[k * color_field_width + i] = static_cast<uint8_t>(field.text[i]);
    }
    save_records(console, file, color_table_first_record, text.bytes, sizeof text.bytes);
}
