#include "property_models.h"

#include <algorithm>
#include <string>

#include "core/tavcolor/color_table.h"
#include "editor_run.h"
#include "tests/support/texts.h"

namespace property {

namespace {

Stroke stroke_of(uint16_t word) {
    uint8_t character = static_cast<uint8_t>(word & 0xFF), scan = static_cast<uint8_t>(word >> 8);
    if (word == 0) return {true, false, 0};
    if (character == 0 || (character == 0xE0 && scan != 0)) return {false, true, scan};
    return {false, false, character};
}

}  // namespace

std::vector<Stroke> strokes_of(const Inputs& in) {
    std::vector<Stroke> strokes;
    if (in.redirected) {
        for (char ch : in.stdin_data) strokes.push_back({false, false, static_cast<uint8_t>(ch)});
        return strokes;
    }
    for (uint16_t w : in.typed_ahead) strokes.push_back(stroke_of(w));
    for (uint16_t w : in.typed_later) strokes.push_back(stroke_of(w));
    return strokes;
}

uint8_t record_of(const std::vector<uint8_t>& file, int record) {
    return static_cast<size_t>(record) <= file.size() ? file[static_cast<size_t>(record - 1)] : 0;
}

EditorModel::EditorModel(Display d, const std::vector<uint8_t>& file) : display(d) {
    uint8_t text[36];
    for (int i = 0; i < 36; ++i) text[i] = record_of(file, 48 + i);
    for (int k = 0; k < 12; ++k) table[k / 2][k % 2] = decode_color_field(text + 3 * k);
    screen.attribute = 7;
    screen.clear();
    if (table[0][0] > 90) {
        defaults();
        save();
        screen.clear();  // in 7 on 0: nothing was drawn
        state = ended;
        return;
    }
    // Records without a single digit never held a table: the defaults.
    if (std::none_of(text, text + 36, [](uint8_t ch) { return ch >= '0' && ch <= '9'; })) defaults();
    opened = true;
    load_golden_characters(screen, golden_path("editor_characters.txt").string());
    load_golden_attributes(screen, golden_path(editor_attributes_golden(d)).string());
    for (int k = 1; k <= 4; ++k) recolor(k);
    screen.move(10, 1, 0);  // where the row-9 line's line end leaves it
    screen.attribute = 15;
}

void EditorModel::defaults() {
    static const int16_t color[4][2] = {{14, 1}, {7, 1}, {15, 1}, {0, 3}};
    static const int16_t mono[4][2] = {{15, 0}, {7, 0}, {1, 0}, {0, 7}};
    const auto& d = display == Display::color ? color : mono;
    for (int r = 0; r < 4; ++r) table[r][0] = d[r][0], table[r][1] = d[r][1];
}

void EditorModel::recolor(int k) {
    auto attribute = static_cast<uint8_t>((table[k - 1][1] * 16 + table[k - 1][0]) & 0xFF);
    for (int i = 0; i < 16; ++i) screen.cells[ScreenModel::offset(24, 20 * k - 16 + i) + 1] = attribute;
}

void EditorModel::save() {
    table[4][0] = static_cast<int16_t>(table[0][1] * 16 + table[0][0]);
    table[4][1] = static_cast<int16_t>(table[1][1] * 16 + table[1][0]);
    table[5][0] = static_cast<int16_t>(table[3][1] * 16 + table[3][0]);
    table[5][1] = table[4][1];
    writes.first_record = 48;
    writes.bytes.clear();
    for (int k = 0; k < 12; ++k) {
        ColorField f = encode_color_field(table[k / 2][k % 2]);
        writes.bytes.insert(writes.bytes.end(), f.text, f.text + 3);
    }
}

void EditorModel::prompt_line() {
    screen.attribute = 7;
    screen.move(9, 1);
    screen.write(texts::restore_line, true);
    screen.attribute = 15;
}

void EditorModel::clear_dialogue() {
    screen.move(10, 1, 0);
    screen.write(std::string(160, ' '), true);
}

void EditorModel::back_to_main() {
    clear_dialogue();
    prompt_line();
    state = main_prompt;
}

void EditorModel::key(const Stroke& k) {
    if (k.none || state == ended) return;
    switch (state) {
        case main_prompt:
            if (!k.extended && k.code == 27) {
                save();
                screen.clear();  // in 15 on 0
                state = ended;
                return;
            }
            if (k.extended && k.code >= 59 && k.code <= 62) {
                type = k.code - 58;
                screen.move(9, 1);
                screen.write(std::string(80, ' '));
                screen.move(10, 1, 1);
                screen.write(texts::row_prompt);
                screen.write(names[type - 1]);
                screen.write(" ");
                state = row_wait;
                return;
            }
            if (!k.extended && (k.code == 'R' || k.code == 'r')) {
                defaults();
                for (int t = 1; t <= 4; ++t) recolor(t);
            }
            prompt_line();
            return;
        case row_wait:
            if (k.extended) return;
            if (k.code == 27) return back_to_main();
            if (k.code < '1' || k.code > '8') return;
            screen.write(std::string(1, static_cast<char>(k.code)));
            row_key = k.code;  // applied together with the column
            screen.move(11, 1, 1);
            screen.write(texts::column_prompt);
            screen.write(names[type - 1]);
            screen.write(" ");
            state = column_wait;
            return;
        case column_wait: {
            if (k.extended) return;
            if (k.code == 27) return back_to_main();
            uint8_t c = k.code >= 'a' && k.code <= 'z' ? static_cast<uint8_t>(k.code - 32) : k.code;
            if (c < 'A' || c > 'P') return;
            screen.write(std::string(1, static_cast<char>(c)));
            table[type - 1][1] = static_cast<int16_t>(row_key - '1');
            table[type - 1][0] = static_cast<int16_t>(c - 'A');
            recolor(type);
            clear_dialogue();
            screen.move(10, 1);
            screen.write(names[type - 1]);
            screen.write(texts::has_been_changed, true);
            hold = screen;
            back_to_main();
            return;
        }
        case ended:
            return;
    }
}

TriggerKeyModel::TriggerKeyModel(const std::vector<uint8_t>& file) {
    screen.attribute = 7;
    screen.clear();
    std::string name;
    for (int r = 20; r <= 22; ++r)
        if (record_of(file, r) != ' ') name += static_cast<char>(record_of(file, r));
    screen.move(3, 8);
    screen.write(texts::current_key);
    screen.write(name);
    screen.write(">", true);
    const struct {
        int row, column;
        const char* text;
    } lines[] = {
        {5, 8, texts::key_question}, {7, 8, texts::key_letter}, {9, 28, texts::key_function},
        {11, 28, texts::key_digit},  {15, 8, texts::key_now},
    };
    for (const auto& l : lines) {
        screen.move(l.row, l.column);
        screen.write(l.text, true);
    }
}

void TriggerKeyModel::key(const Stroke& k) {
    if (k.none || ended) return;
    std::string name;
    int code = 0;
    if (k.extended) {
        if (k.code < 59 || k.code > 68) return;
        name = "F" + std::to_string(k.code - 58);
        code = k.code + 45;
    } else {
        static const std::string rows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
        static const int first_code[] = {120, 16, 30, 44};
        char c = static_cast<char>(k.code >= 'a' && k.code <= 'z' ? k.code - 32 : k.code);
        for (int r = 0; r < 4 && code == 0; ++r) {
            size_t at = rows[r].find(c);
            if (c != 0 && at != std::string::npos) code = first_code[r] + static_cast<int>(at), name = c;
        }
        if (code == 0) return;
    }
    writes.first_record = 19;
    writes.bytes = {static_cast<uint8_t>(code)};
    for (size_t i = 0; i < 4; ++i) writes.bytes.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : ' ');
    screen.move(19, 8);
    screen.write(texts::new_key + name + ">", true);
    ended = true;
}

Expected expected_end(const Inputs& in, const std::vector<uint8_t>& before, const std::optional<EditorModel>& editor,
                      const std::optional<TriggerKeyModel>& trigger) {
    Expected e;
    if (editor) {
        e.writes = editor->writes;
        e.screen = editor->screen;
        e.ended_by_itself = editor->state == EditorModel::ended;
    } else if (trigger) {
        e.writes = trigger->writes;
        e.screen = trigger->screen;
        e.ended_by_itself = trigger->ended;
    } else {
        e.writes.first_record = 48;
        e.writes.bytes = {'1', '0', '0'};
        if (in.interpreter) {
            std::vector<uint8_t> marked = before;
            if (marked.size() < 50) marked.resize(50, 0);
            std::copy(e.writes.bytes.begin(), e.writes.bytes.end(), marked.begin() + 47);
            EditorModel child(in.display, marked);
            e.writes = child.writes;  // records 48-83 cover the marker
            e.screen = child.screen;
        }
    }
    return e;
}

}  // namespace property
