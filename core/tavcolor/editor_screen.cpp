#include "core/tavcolor/editor_screen.h"

namespace {

struct InstructionLine {
    uint8_t row;
    std::string_view text;
};

constexpr InstructionLine instructions[] = {
    {2, "Instructions to change the colors within TAVRO:"},
    {4, "The four types of text within TAVRO are displayed on the bottom of the screen."},
    {5, "Press F1, F2, F3, or F4 to select the type of text to change."},
    {6, "Then type in the row (1-8) and the column (A-P) of the desired color."},
    {7, "Your selection must show all three x's as the same color."},
    {8, "Press <Esc> to exit."},
};

constexpr bool instructions_fit() {
    for (const InstructionLine& line : instructions)
        if (line.text.size() > editor_columns || line.row >= letters_row) return false;
    return true;
}
static_assert(instructions_fit());

constexpr uint8_t white = 15;
constexpr uint8_t black = 0;
constexpr uint8_t letter_x = 'x';
// A grid cell's three x's, and the digits of the grid's rows.
constexpr uint8_t three_x[] = {letter_x, letter_x, letter_x};
constexpr uint8_t row_digits[] = {'1', '2', '3', '4', '5', '6', '7', '8'};
static_assert(sizeof row_digits == grid_rows);
static_assert(grid_middle_offset(0, 1) - grid_middle_offset(0, 0) == 2 * grid_cell_width);
// The texts of the grid as constants, their lengths known when compiled.
constexpr std::string_view outer_x = "x";
constexpr std::string_view letter_gap = "    ";

// "A    B    C" and so on to "P": the column letters, one a cell.
struct LetterLine {
    char text[(grid_columns - 1) * grid_cell_width + 1];
};
constexpr LetterLine make_letter_line() {
    LetterLine line{};
    for (unsigned i = 0; i < sizeof line.text; ++i)
        line.text[i] = i % grid_cell_width == 0 ? static_cast<char>('A' + i / grid_cell_width) : ' ';
    return line;
}
constexpr LetterLine letter_line = make_letter_line();
static_assert(letter_gap.size() == grid_cell_width - 1 && letter_line.text[sizeof letter_line.text - 1] == 'P');

// The characters of each type's label bar once the editor screen is drawn:
// its name, then blanks.
struct LabelBar {
    uint8_t text[label_bar_width];
};
constexpr LabelBar make_label_bar(TextType type) {
    LabelBar bar{};
    std::string_view name = type_name(type);
    for (unsigned i = 0; i < label_bar_width; ++i) bar.text[i] = i < name.size() ? static_cast<uint8_t>(name[i]) : ' ';
    return bar;
}
constexpr LabelBar label_bars[4] = {make_label_bar(Bright), make_label_bar(Normal), make_label_bar(Help),
                                    make_label_bar(Highlighted)};
static_assert(label_bars[0].text[0] == 'B' && label_bars[3].text[15] == 't' && label_bars[2].text[9] == ' ');

}  // namespace

void draw_editor_screen(Console& console) {
    begin_drawing(console);
    for (const InstructionLine& line : instructions) {
        move_cursor(console, line.row, 1);
        write(console, line.text, true);
    }
    for (int k = 1; k <= 4; ++k) {
        TextType type = static_cast<TextType>(k);
        move_cursor(console, label_row, label_column(type));
        write(console, TypeLabels[k - 1].text, false);
    }
    draw_palette_grid(console);
    end_drawing(console);
}

namespace {

// The middle x of grid cell (row r, column c), in the raw byte r * 16 + c:
// the form the colour table's derived rows carry. The outer x's take their
// attribute from the console's own conversion of the colours; on a
// monochrome EGA the two differ, and the user sees which choices the
// display cannot show. In line: the stored cells' loop is the slow PC's
// longest wait at start.
[[gnu::always_inline]] inline void store_middle_x(Console& console, int r, int c) {
    uint16_t middle = grid_middle_offset(r, c);
    store_video_byte(console, static_cast<uint16_t>(middle + 1), static_cast<uint8_t>(r * 16 + c));
    store_video_byte(console, middle, letter_x);
}

// The three x's of grid cell (row r, column c) through the console's own
// operations.
void draw_grid_cell(Console& console, int r, int c) {
    int row = grid_first_row + r;
    move_cursor(console, row, grid_cell_width * c + 3);
    set_colors(console, c, r);
    write(console, outer_x, false);
    store_middle_x(console, r, c);
    move_cursor(console, row, grid_cell_width * c + 5);
    write(console, outer_x, false);
}

}  // namespace

void draw_palette_grid(Console& console) {
    // On the 80 columns the screen is laid out for, the letters go out as
    // one text and all cells but a row's last are stored straight into the
    // page: the same bytes as drawing them piece by piece, in a fraction of
    // the time on a slow PC. The last cell of each row is drawn through the
    // console, which then holds the colours and cursor the whole row would
    // have left it. On 40 columns the letters wrap one by one and the cells
    // beyond the page stop the program with the console's own error, so
    // there everything goes through the console piece by piece.
    const bool full_width = console.columns == editor_columns;
    begin_drawing(console);
    set_colors(console, white, black);
    move_cursor(console, letters_row, 4);
    // The blanks behind "P" do not fit into column 80 and fall on the first
    // columns of row 14, which the digit and the first cell draw over.
    if (full_width) {
        write(console, std::string_view(letter_line.text, sizeof letter_line.text), false);
    } else {
        for (int c = 0; c + 1 < grid_columns; ++c) {
            write(console, std::string_view(&letter_line.text[grid_cell_width * c], 1), false);
            write(console, letter_gap, false);
        }
        write(console, std::string_view(&letter_line.text[sizeof letter_line.text - 1], 1), false);
    }
    write(console, letter_gap, false);
    const int stored = full_width ? grid_columns - 1 : 0;
    // The row digits lie on the page on either width; the cells after them
    // set the colours and the cursor.
    const uint8_t digit_attribute = color_attribute(console, white, black);
    // Where the middle x's page is the console's and the display shows
    // every background (all but a monochrome EGA), the outer x's attribute
    // is the middle x's byte, r * 16 + c: a cell's three x's are one run.
    const bool runs = console.target_segment == console.segment && !console.ega_monochrome;
    for (int r = 0; r < grid_rows; ++r) {
        store_cells(console, page_offset(console, grid_first_row + r, 1), &row_digits[r], 1, digit_attribute);
        uint16_t left = static_cast<uint16_t>(grid_middle_offset(r, 0) - 2);
        for (int c = 0; c < stored; ++c, left = static_cast<uint16_t>(left + 2 * grid_cell_width)) {
            if (runs) {
                store_cells(console, left, three_x, 3, static_cast<uint8_t>(r * 16 + c));
                continue;
            }
            uint8_t attribute = color_attribute(console, c, r);
            store_cells(console, left, three_x, 1, attribute);
            store_middle_x(console, r, c);
            store_cells(console, static_cast<uint16_t>(left + 4), three_x, 1, attribute);
        }
        for (int c = stored; c < grid_columns; ++c) draw_grid_cell(console, r, c);
    }
    end_drawing(console);
}

uint8_t label_attribute(const ColorTable& table, TextType type) {
    int foreground = table.cells[type - 1][0];
    int background = table.cells[type - 1][1];
    return static_cast<uint8_t>((background * 16 + foreground) & 0xFF);
}

void recolor_label(Console& console, const ColorTable& table, TextType type) {
    uint8_t attribute = label_attribute(table, type);
    // Where the bar lies on the console's own page of 80 columns, its cells
    // are one run: the characters the editor screen put there (the name,
    // then the blanks of the cleared screen) in the new attribute, one
    // access of the video buffer instead of 16, each a retrace on a CGA.
    if (console.columns == editor_columns && console.target_segment == console.segment) {
        store_cells(console, static_cast<uint16_t>(label_bar_attribute_offset(type, 0) - 1), label_bars[type - 1].text,
                    label_bar_width, attribute);
        return;
    }
    for (int i = 0; i < label_bar_width; ++i) store_video_byte(console, label_bar_attribute_offset(type, i), attribute);
}
