// TAVCOLOR from its first step to its last: start-up, the main prompt, the
// type dialogue and the save at Esc.
#pragma once

#include <stdint.h>

#include "core/common/console.h"
#include "core/common/keyboard.h"
#include "core/common/settings_file.h"
#include "core/tavcolor/color_table.h"

// The run's whole state. Every change of the colours stays in `table` until
// save_and_exit writes it.
struct ColorEditor {
    Console console;
    AdapterKind adapter;
    SettingsFile file;
    ColorTable table;
    // The last click on a palette cell, the answer to both questions of the
    // dialogue under way: the cell r * 16 + c, plus 1; 0 when there was
    // none since the dialogue began.
    uint8_t picked;
    // How far, from column 1, each of the dialogue's two rows may hold
    // anything but blanks in the dialogue's colours: what its next clear
    // writes over. Both whole at start, when they hold the cleared screen's
    // colours.
    uint8_t dialogue_written[2];
};

// The name the error report gives the program.
constexpr char color_editor_module[] = "TAVCOLOR";

// The key that offers the defaults; "r" counts as well.
constexpr uint8_t key_restore = 'R';

// How long the confirmation stays, in hundredths of a second of the clock.
constexpr uint16_t confirmation_hold = 200;

// The program: never returns. A table that is not set is replaced by the
// adapter's defaults and saved without anything drawn; otherwise the editor
// runs until Esc saves the table. Records 48-83 without a single digit (a
// new or short file) never held a table: the editor starts from the
// adapter's defaults.
[[noreturn]] void run_color_editor();

// The row and column dialogue for one type: its colours change, its label
// bar is recoloured and the confirmation held, or Esc leaves everything as
// it was. Returns to the main prompt either way. A click on a palette cell
// answers both questions, as its row's digit and its column's letter typed
// would.
void edit_type_colors(ColorEditor& editor, TextType type);

// Writes the table, blanks the screen in the current colours and ends with
// status 0.
[[noreturn]] void save_and_exit(ColorEditor& editor);

// The row wait: returns "1"-"8", echoed at the cursor, or key_escape.
// Every other key is consumed without effect.
uint8_t wait_for_row_key(Console& console);

// The column wait: returns "A"-"P" ("a"-"p" count as upper case), echoed
// in upper case at the cursor, or key_escape. Every other key is consumed
// without effect.
uint8_t wait_for_column_key(Console& console);
