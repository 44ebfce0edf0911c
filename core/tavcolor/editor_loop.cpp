#include "core/tavcolor/editor_loop.h"

#include <string_view>

#include "core/common/clock.h"
#include "core/common/keyboard.h"
#include "core/common/program_end.h"
#include "core/tavcolor/editor_screen.h"

namespace {

static_assert(sizeof color_editor_module - 1 == 8);

constexpr uint8_t restore_row = 9;
constexpr uint8_t row_prompt_row = 10;
constexpr uint8_t column_prompt_row = 11;

constexpr std::string_view restore_line = "Press R to retrieve the colors that were originally installed.";
constexpr std::string_view row_prompt = "Enter the row (1-8) for    : ";
constexpr std::string_view column_prompt = "Enter the column (A-P) for : ";
constexpr std::string_view changed = " has been changed.";
// Both prompts are as long, so the two type names stand one above the other.
static_assert(row_prompt.size() == 29 && column_prompt.size() == row_prompt.size());

constexpr uint8_t key_restore_lower = key_restore + ('a' - 'A');

constexpr int hide = 0;
constexpr int show = 1;

// Two rows of blanks: the dialogue's rows cleared by one write.
constexpr Blanks<2 * editor_columns> blanks;

void echo(Console& console, uint8_t character) {
    write_text(console, &character, 1, false);
}

// Rows 10 and 11 blank, the cursor hidden. On 80 columns only as far as
// the dialogue has written them: the cells behind are its colours' blanks
// already, and each cell is a retrace on a CGA.
void clear_dialogue(ColorEditor& editor) {
    Console& console = editor.console;
    move_cursor(console, row_prompt_row, 1, hide);
    if (console.columns != editor_columns) {
        write_text(console, blanks.bytes, sizeof blanks.bytes, true);
        return;
    }
    uint8_t* written = editor.dialogue_written;
    // A whole row 10 runs on into row 11: one write for both.
    if (written[0] == editor_columns) {
        write_text(console, blanks.bytes, static_cast<uint16_t>(editor_columns + written[1]), false);
    } else {
        write_text(console, blanks.bytes, written[0], false);
        if (written[1] != 0) {
            move_cursor(console, column_prompt_row, 1, hide);
            write_text(console, blanks.bytes, written[1], false);
        }
    }
    written[0] = written[1] = 0;
}

// Row `row` of the dialogue holds what has been written up to column
// `reached`.
void note_dialogue_row(ColorEditor& editor, uint8_t row, uint8_t reached) {
    uint8_t& written = editor.dialogue_written[row - row_prompt_row];
    if (reached > written) written = reached;
}

// How far a write that began on `row` has reached: to the cursor, or the
// whole row where it has left the row.
uint8_t reached_on(const Console& console, uint8_t row) {
    return console.row == row ? static_cast<uint8_t>(console.column - 1) : editor_columns;
}

void recolor_all(ColorEditor& editor) {
    for (int k = 1; k <= 4; ++k) recolor_label(editor.console, editor.table, static_cast<TextType>(k));
}

bool is_character(const KeyStroke& key, uint8_t character) {
    return key.length == 1 && key.bytes[0] == character;
}

}  // namespace

namespace {

// The editor's next stroke: a key, or the key a click stands for. A click
// on a type's label or bar is that type's F key; one on a palette cell is
// kept in `picked` and, as any other click, is a stroke of no key (length 0).
KeyStroke wait_for_stroke(ColorEditor& editor) {
    Click click;
    KeyStroke key = wait_for_key_or_click(editor.console, click);
    if (key.length == 0) {
        int row = click.row + 1;
        int column = click.column + 1;
        if (int type = type_at(row, column)) key = KeyStroke{2, {0, static_cast<uint8_t>(key_f1 - 1 + type)}};
        if (int cell = grid_cell_at(row, column); cell >= 0) editor.picked = static_cast<uint8_t>(cell + 1);
    }
    return key;
}

// The key the picked cell stands for at the row question (`first` "1"):
// its row's digit; at the column question ("A"): its column's letter.
uint8_t picked_key(const ColorEditor& editor, uint8_t first) {
    uint8_t cell = static_cast<uint8_t>(editor.picked - 1);
    return static_cast<uint8_t>(first + (first == '1' ? cell / grid_columns : cell % grid_columns));
}

// Waits for Esc or a character from `first` to `last`, lower-case letters
// counting as their capitals, and echoes an accepted character. Every other
// key, an extended one included, is consumed without effect. With the
// editor, clicks count too: a cell picked answers with its row's digit or
// its column's letter, without a wait once it is known.
uint8_t wait_for_key_in(Console& console, ColorEditor* editor, uint8_t first, uint8_t last) {
    for (;;) {
        uint8_t ch;
        if (editor != nullptr && editor->picked != 0) {
            ch = picked_key(*editor, first);
        } else {
            // Without the editor a click is no key; TAVCOLOR's waits all
            // take clicks, so that it links one wait loop.
            Click ignored;
            KeyStroke key = editor != nullptr ? wait_for_stroke(*editor) : wait_for_key_or_click(console, ignored);
            ch = key.length == 1 ? key.bytes[0] : 0;
            if (ch == key_escape) return key_escape;
            if (ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - ('a' - 'A'));
        }
        if (ch >= first && ch <= last) {
            echo(console, ch);
            return ch;
        }
    }
}

}  // namespace

uint8_t wait_for_row_key(Console& console) {
    return wait_for_key_in(console, nullptr, '1', '8');
}

uint8_t wait_for_column_key(Console& console) {
    return wait_for_key_in(console, nullptr, 'A', 'P');
}

void edit_type_colors(ColorEditor& editor, TextType type) {
    Console& console = editor.console;
    move_cursor(console, restore_row, 1);
    write_text(console, blanks.bytes, editor_columns, false);

    move_cursor(console, row_prompt_row, 1, show);
    write(console, row_prompt, false);
    write(console, type_name(type), false);
    write(console, " ", false);
    editor.picked = 0;
    uint8_t row_key = wait_for_key_in(console, &editor, '1', '8');
    note_dialogue_row(editor, row_prompt_row, reached_on(console, row_prompt_row));
    if (row_key != key_escape) {
        move_cursor(console, column_prompt_row, 1, show);
        write(console, column_prompt, false);
        write(console, type_name(type), false);
        write(console, " ", false);
        // A cell picked at the row question answers this one at once.
        uint8_t column_key = wait_for_key_in(console, &editor, 'A', 'P');
        note_dialogue_row(editor, column_prompt_row, reached_on(console, column_prompt_row));
        // A cell picked here answers the row too.
        if (editor.picked != 0) row_key = picked_key(editor, '1');
        if (column_key != key_escape) {
            // Row and column are applied together, once both are known.
            background(editor.table, type) = static_cast<int16_t>(row_key - '1');
            foreground(editor.table, type) = static_cast<int16_t>(column_key - 'A');
            recolor_label(console, editor.table, type);
            clear_dialogue(editor);
            move_cursor(console, row_prompt_row, 1);
            write(console, type_name(type), false);
            write(console, changed, true);
            note_dialogue_row(editor, row_prompt_row, static_cast<uint8_t>(type_name(type).size() + changed.size()));
            wait_for_clock(confirmation_hold);
        }
    }
    clear_dialogue(editor);
}

void save_and_exit(ColorEditor& editor) {
    save_color_table(editor.console, editor.file, editor.table);
    clear_screen(editor.console);
    end_program(editor.console);
}

void run_color_editor() {
    ColorEditor editor{};
    Console& console = editor.console;
    console = start_console(color_editor_module);
    editor.adapter = detect_adapter(console);
    set_colors(console, 7, 0);
    clear_screen(console);
    editor.file = open_settings_file(console, program_directory(console));
    StartingTable start = starting_color_table(read_color_table_text(console, editor.file), editor.adapter);
    editor.table = start.table;
    // A reset asked for the defaults: they are saved, nothing is shown.
    if (start.reset) save_and_exit(editor);
    // The editor screen goes onto the blank one held, and shows whole with
    // its first line of the loop: on a CGA its thousand cells are stored
    // without a retrace each.
    machine::hold_display(true);
    draw_editor_screen(console);
    recolor_all(editor);
    console.mouse = machine::mouse_reset();
    editor.dialogue_written[0] = editor.dialogue_written[1] = editor_columns;
    for (;;) {
        set_colors(console, 7, 0);
        move_cursor(console, restore_row, 1);
        write(console, restore_line, true);
        machine::hold_display(false);
        set_colors(console, 15, 0);
        // The cursor stays hidden here: it is hidden at start, and every
        // dialogue ends by hiding it.
        KeyStroke key = wait_for_stroke(editor);
        if (is_character(key, key_escape)) save_and_exit(editor);
        if (is_extended(key)) {
            uint8_t code = key_code(key);
            if (code >= key_f1 && code < key_f1 + 4)
                edit_type_colors(editor, static_cast<TextType>(code - (key_f1 - 1)));
        } else if (is_character(key, key_restore) || is_character(key, key_restore_lower)) {
            set_default_colors(editor.table, editor.adapter);
            recolor_all(editor);
        }
    }
}
