// TAVCOLOR's screen: six instruction lines at the top, the palette grid of
// 8 rows by 16 columns in the middle, and the four type labels on row 24,
// each with a bar in its type's current colours.
#pragma once

#include <stdint.h>

#include <string_view>

#include "core/common/console.h"
#include "core/tavcolor/color_table.h"

struct TypeLabel {
    std::string_view text;
};

// Indexed by TextType - 1. The first three characters name the function key
// that selects the type; the rest is the type's name.
constexpr TypeLabel TypeLabels[4] = {
    {"F1:Bright text"},
    {"F2:Normal text"},
    {"F3:Help text"},
    {"F4:Highlighted text"},
};

constexpr uint8_t editor_columns = 80;  // the screen is laid out for 80 columns
constexpr uint8_t label_row = 24;
constexpr uint8_t label_spacing = 20;   // a label every 20 columns
constexpr uint8_t label_key_width = 3;  // "F1:", never recoloured
constexpr uint8_t label_bar_width = 16;
constexpr uint8_t letters_row = 13;
constexpr uint8_t grid_first_row = 14;
constexpr uint8_t grid_rows = 8;      // backgrounds 0-7
constexpr uint8_t grid_columns = 16;  // foregrounds 0-15
constexpr uint8_t grid_cell_width = 5;

constexpr int label_column(TextType type) {
    return label_spacing * type - (label_spacing - 1);
}
constexpr int label_bar_column(TextType type) {
    return label_column(type) + label_key_width;
}

// Attribute byte of cell i (0-15) of a type's label bar.
constexpr uint16_t label_bar_attribute_offset(TextType type, int i) {
    return static_cast<uint16_t>(page_offset(editor_columns, label_row, label_bar_column(type) + i) + 1);
}

// Character byte of the middle x of grid cell (row r, column c): screen
// column 5c + 4, above which the column's letter stands.
constexpr uint16_t grid_middle_offset(int r, int c) {
    return page_offset(editor_columns, grid_first_row + r, grid_cell_width * c + 4);
}

constexpr bool labels_fit() {
    for (int k = 1; k <= 4; ++k) {
        std::string_view text = TypeLabels[k - 1].text;
        TextType type = static_cast<TextType>(k);
        if (text.size() <= label_key_width || text[0] != 'F' || text[1] != '0' + k || text[2] != ':') return false;
        // The name lies inside the bar, and the label ends before the next
        // one begins (the last before column 80).
        if (text.size() - label_key_width > label_bar_width) return false;
        if (label_bar_column(type) + label_bar_width - 1 > label_column(type) + label_spacing - 2) return false;
    }
    return true;
}
static_assert(labels_fit());
static_assert(label_bar_attribute_offset(Bright, 0) == 3687 && label_bar_attribute_offset(Bright, 15) == 3717);
static_assert(label_bar_attribute_offset(Highlighted, 15) == page_offset(editor_columns, label_row, 79) + 1);
static_assert(grid_middle_offset(0, 0) == 2086 && grid_middle_offset(7, 15) == 160 * 7 + 10 * 15 + 2086);
static_assert(grid_middle_offset(grid_rows - 1, grid_columns - 1) + 2 <
              page_offset(editor_columns, grid_first_row + grid_rows, 1));

// ---- where a click lands, in the screen's rows and columns from 1

// The type whose label or bar holds (row, column), or 0: each label and its
// bar take the label's columns up to the gap before the next label.
constexpr int type_at(int row, int column) {
    int k = (column - 1) / label_spacing + 1;
    if (row != label_row || column < 1 || k > 4) return 0;
    return column < label_bar_column(static_cast<TextType>(k)) + label_bar_width ? k : 0;
}
static_assert(label_column(Bright) == 1 && label_column(Normal) == label_spacing + 1);
static_assert(type_at(label_row, 1) == Bright &&
              type_at(label_row, label_bar_column(Bright) + label_bar_width - 1) == Bright);
static_assert(type_at(label_row, label_bar_column(Bright) + label_bar_width) == 0);  // the gap
static_assert(type_at(label_row, label_column(Highlighted)) == Highlighted && type_at(label_row, 80) == 0);
static_assert(type_at(label_row - 1, 1) == 0 && type_at(label_row + 1, 1) == 0);

// A palette cell answers on its three x's and the blank on either side of
// them, the two blanks between two cells shared one each; the row digit
// in column 1 belongs to no cell.
constexpr int grid_cell_first_column(int c) {
    return grid_cell_width * c + 2;
}
static_assert(grid_middle_offset(0, 0) == page_offset(editor_columns, grid_first_row, grid_cell_first_column(0) + 2));
static_assert(grid_cell_first_column(grid_columns - 1) + 3 == editor_columns);  // P's last x ends the row

// Grid cell `r * grid_columns + c` at (row, column), or -1.
constexpr int grid_cell_at(int row, int column) {
    int r = row - grid_first_row;
    int c = (column - grid_cell_first_column(0)) / grid_cell_width;
    if (r < 0 || r >= grid_rows || column < grid_cell_first_column(0) || c >= grid_columns) return -1;
    return r * grid_columns + c;
}
static_assert(grid_cell_at(grid_first_row, 1) == -1 && grid_cell_at(grid_first_row, 2) == 0);
static_assert(grid_cell_at(grid_first_row, 6) == 0 && grid_cell_at(grid_first_row, 7) == 1);
static_assert(grid_cell_at(grid_first_row + grid_rows - 1, editor_columns) == grid_rows * grid_columns - 1);
static_assert(grid_cell_at(grid_first_row - 1, 4) == -1 && grid_cell_at(grid_first_row + grid_rows, 4) == -1);

// The type's name as the prompts show it: its label from the fourth
// character on.
constexpr std::string_view type_name(TextType type) {
    std::string_view label = TypeLabels[type - 1].text;
    return std::string_view(label.data() + label_key_width, label.size() - label_key_width);
}
static_assert(type_name(Bright) == "Bright text" && type_name(Highlighted) == "Highlighted text");

// Expects a blank screen and the colours 7 on 0. Writes the instruction
// lines and the labels in 7 on 0, then the palette grid, and leaves the
// colours at 15 on 7, those of the last grid cell. The label bars keep 7 on
// 0 until recolor_label.
void draw_editor_screen(Console& console);

// The column letters, the row digits and the 128 grid cells.
void draw_palette_grid(Console& console);

// Stores background * 16 + foreground of the type (low 8 bits) into the 16
// attribute bytes of its label bar. On the console's own page of 80 columns
// the bar's cells are stored whole, with the characters the editor screen
// draws there (the type's name, then blanks); elsewhere the characters stay.
// The current colours and the cursor stay as they are.
void recolor_label(Console& console, const ColorTable& table, TextType type);

// The attribute byte of `type`'s label bar: background * 16 + foreground.
// A damaged stored table may hold any value; the bar takes the low 8 bits
// of the sum all the same.
uint8_t label_attribute(const ColorTable& table, TextType type);
