#include "core/tavrokey/trigger_key_editor.h"

#include "core/common/keyboard.h"
#include "core/common/program_end.h"
#include "core/common/settings_file.h"
#include "core/tavrokey/trigger_key_field.h"

namespace {

constexpr uint8_t text_column = 8;
constexpr uint8_t choice_column = 28;  // under "- a letter" of row 7

struct ScreenLine {
    uint8_t row;
    uint8_t column;
    std::string_view text;
};

constexpr ScreenLine instructions[] = {
    {5, text_column, "Press the key that you wish to become the new trigger key."},
    {7, text_column, "It may be either :  - a letter (A - Z)"},
    {9, choice_column, "- a function key (F1 - F10)"},
    {11, choice_column, "- or a number on the top row on the keyboard. (0 - 9)"},
    {15, text_column, "Press the key now..."},
};

constexpr uint8_t current_key_row = 3;
constexpr uint8_t new_key_row = 19;

// Every line fits into the rest of its row of 80 columns, so none is moved
// down before it is written; row 11 ends exactly in column 80.
constexpr bool instructions_fit() {
    for (const ScreenLine& line : instructions)
        if (line.column - 1 + line.text.size() > 80) return false;
    return true;
}
static_assert(instructions_fit());
static_assert(choice_column - 1 + instructions[3].text.size() == 80);
static_assert(text_column + std::string_view("It may be either :  ").size() == choice_column);

uint8_t upper_case(uint8_t c) {
    return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}

// At (row, text_column): the text before "<", the name as it stands, ">"
// and the line end, one picture: the display's cursor moves once, to where
// the last piece leaves it. Out of line: the key's line at the end runs the
// instructions the first screen has run already.
[[gnu::noinline]] void write_bracketed(Console& console, uint8_t row, std::string_view before, const KeyName& name) {
    begin_drawing(console);
    move_cursor(console, row, text_column);
    write(console, before, false);
    write_text(console, reinterpret_cast<const uint8_t*>(name.text), name.length, false);
    write(console, ">", true);
    end_drawing(console);
}

}  // namespace

namespace {

// Taken into capture_trigger_key's loop, where it costs a .COM program no
// call.
[[gnu::always_inline]] inline bool choose(const KeyTable& table, const KeyStroke& key, TriggerKey& chosen) {
    if (key.length == 0) return false;
    if (!is_extended(key)) {
        uint8_t entry = find_key_entry(table, upper_case(key_code(key)));
        if (entry == 0) return false;
        const KeyEntry& e = table.entries[entry - 1];
        chosen = TriggerKey{{1, {e.name, 0, 0}}, e.code};
        return true;
    }
    FunctionKeyLookup f = find_function_key(key_code(key));
    if (f.found) chosen = f.key;
    return f.found;
}

}  // namespace

bool choose_trigger_key(const KeyTable& table, const KeyStroke& key, TriggerKey& chosen) {
    return choose(table, key, chosen);
}

TriggerKey capture_trigger_key(Console& console, const KeyTable& table) {
    TriggerKey chosen{};
    while (!choose(table, wait_for_key(console), chosen)) {
    }
    return chosen;
}

void run_trigger_key_editor() {
    Console console = start_console(trigger_key_module);
    clear_screen(console);
    SettingsFile file = open_settings_file(console, program_directory(console));
    KeyName current = read_trigger_key_name(console, file);
    const KeyTable& table = key_table;

    begin_drawing(console);
    write_bracketed(console, current_key_row, "Currently the trigger key is : <", current);
    for (const ScreenLine& line : instructions) {
        move_cursor(console, line.row, line.column);
        write(console, line.text, true);
    }
    end_drawing(console);

    TriggerKey chosen = capture_trigger_key(console, table);
    // Written whole even when it is the key the file already holds.
    write_trigger_key_field(console, file, compose_trigger_key_field(chosen.code, chosen.name));

    write_bracketed(console, new_key_row, "The trigger key is now <", chosen.name);
    end_program(console);
}
