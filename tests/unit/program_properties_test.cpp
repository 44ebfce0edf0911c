// The three programs on thousands of generated settings files (lengths
// 0-200, every byte value, colour tables and trigger key fields with damaged
// fields) and generated key scripts. After every run, and at every key wait
// on the way:
//   - the run ended, with status 0;
//   - no byte outside the records the program writes changed, and the file
//     grew only as far as its writes reach;
//   - the screen holds exactly what the program drew: both video pages
//     start filled with a marker, and a model of the screen, drawn from the
//     same inputs, must match the shown page cell by cell, cursor included;
//     the page of the other adapter keeps the marker;
//   - the records the program writes hold what a model of its dialogue says.
//
// TAV_PROPERTY_SEED and TAV_PROPERTY_RUNS (runs per program) change the
// fixed seed and the number of runs; every failure names the seed and the
// run, which reproduce it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "color/color_table.h"
#include "editor_run.h"
#include "screen_model.h"
#include "tests/support/three_programs.h"

namespace {

constexpr uint8_t marker_character = 0xB0;
constexpr uint8_t marker_attribute = 0xCE;
constexpr uint16_t start_cursor_shape = 0x0607;
constexpr uint16_t hidden_shape = 0x2000;

uint64_t env_number(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != 0 ? std::strtoull(text, nullptr, 0) : fallback;
}

struct Rng {
    std::mt19937_64 engine;
    int below(int n) { return static_cast<int>(engine() % static_cast<uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    uint8_t byte() { return static_cast<uint8_t>(engine()); }
};

// ---------------------------------------------------------------- inputs

// Field texts that a damaged or hand-edited table may hold.
std::string generated_field(Rng& rng, bool first) {
    static const char pieces[] = "0123456789 \t\r\n+-.";
    char text[4] = {0, 0, 0, 0};
    switch (rng.below(first ? 9 : 8)) {
        case 0:
            std::snprintf(text, sizeof text, "%03d", rng.below(16));
            break;
        case 1:
            std::snprintf(text, sizeof text, "%03d", rng.below(8));
            break;
        case 2:
            std::snprintf(text, sizeof text, "%03d", rng.below(1000));
            break;
        case 3:  // a number among blanks, signs and points
            for (int i = 0; i < 3; ++i) text[i] = pieces[rng.below(sizeof pieces - 1)];
            break;
        case 4:  // NUL bytes among digits
            for (int i = 0; i < 3; ++i) text[i] = rng.chance(50) ? 0 : static_cast<char>('0' + rng.below(10));
            break;
        case 5:
            for (int i = 0; i < 3; ++i) text[i] = static_cast<char>(rng.byte());
            break;
        case 6: {
            static const char* const forms[] = {" 7 ", "7  ", "  7", "0 5", "-05", "+12", "- 1",   "1.5", ".5 ",
                                                "9.9", "0.4", "7..", "--1", "+-3", "   ", "\t1\n", "1e2", "0x1"};
            std::string_view f = forms[rng.below(sizeof forms / sizeof forms[0])];
            for (int i = 0; i < 3; ++i) text[i] = f[static_cast<size_t>(i)];
            break;
        }
        case 7:
            std::snprintf(text, sizeof text, "%03d", rng.below(8) * 16 + rng.below(16));
            break;
        default: {  // the Bright foreground around the limit of a set table
            static const char* const limits[] = {"100", "090", "091", "999", " 91", "90 ", "89.", "90.5"};
            std::string_view f = limits[rng.below(sizeof limits / sizeof limits[0])];
            for (int i = 0; i < 3; ++i) text[i] = f[static_cast<size_t>(i)];
        }
    }
    return std::string(text, 3);
}

std::vector<uint8_t> generated_trigger_field(Rng& rng) {
    std::vector<uint8_t> field(5, ' ');
    field[0] = rng.byte();
    static const char* const names[] = {"A", "Q", "0", "9", "D", "F1", "F10", "F5", "", "F 1", " A"};
    static const uint8_t odd[] = {0, 7, 9, 10, 11, 12, 13, 28, 29, 30, 31, ' ', 'A', 0xFF, 0xB0, 8, 27};
    switch (rng.below(3)) {
        case 0: {
            std::string_view n = names[rng.below(sizeof names / sizeof names[0])];
            for (size_t i = 0; i < n.size(); ++i) field[1 + i] = static_cast<uint8_t>(n[i]);
            break;
        }
        case 1:
            for (int i = 1; i < 5; ++i) field[static_cast<size_t>(i)] = odd[rng.below(sizeof odd)];
            break;
        default:
            for (int i = 1; i < 5; ++i) field[static_cast<size_t>(i)] = rng.byte();
    }
    return field;
}

// Key words as the keyboard BIOS leaves them: scan code high, character low.
uint16_t generated_key(Rng& rng) {
    auto word = [](int scan, int character) { return static_cast<uint16_t>(scan << 8 | character); };
    int pick = rng.below(100);
    if (pick < 16) return word(59 + rng.below(4), 0);                  // F1-F4
    if (pick < 20) return word(63 + rng.below(6), 0);                  // F5-F10
    if (pick < 34) return word(2 + rng.below(8), '1' + rng.below(8));  // 1-8
    if (pick < 36) return word(rng.below(128), rng.chance(50) ? '0' : '9');
    if (pick < 52) return word(rng.below(128), (rng.chance(50) ? 'a' : 'A') + rng.below(16));  // a-p
    if (pick < 56) return word(rng.below(128), (rng.chance(50) ? 'q' : 'Q') + rng.below(10));  // q-z
    if (pick < 59) return word(0x13, rng.chance(50) ? 'r' : 'R');
    if (pick < 62) return word(0x01, 27);              // Esc
    if (pick < 72) return word(rng.below(256), 0);     // any extended key
    if (pick < 76) return word(rng.below(256), 0xE0);  // enhanced keyboard forms
    if (pick < 79) return 0;                           // Ctrl+Break
    return static_cast<uint16_t>(rng.engine());        // any word at all
}

struct Inputs {
    Program program;
    Display display;
    bool file_exists;
    std::vector<uint8_t> file;
    bool redirected;
    std::string stdin_data;
    std::vector<uint16_t> typed_ahead;  // in the buffer before the program starts
    std::vector<uint16_t> typed_later;  // one at a time, each when the program finds the buffer empty
    uint32_t clock;
    uint32_t clock_step;
    bool interpreter;  // TAVFRESH: COMSPEC names an interpreter that runs TAVCOLOR
};

Inputs generated_inputs(Rng& rng, Program program) {
    Inputs in{};
    in.program = program;
    in.display = static_cast<Display>(rng.below(3));
    in.file_exists = !rng.chance(5);
    if (in.file_exists) {
        in.file.resize(static_cast<size_t>(rng.below(201)));
        for (uint8_t& b : in.file) b = rng.byte();
        auto overlay = [&](size_t offset, const std::vector<uint8_t>& bytes) {
            for (size_t i = 0; i < bytes.size() && offset + i < in.file.size(); ++i) in.file[offset + i] = bytes[i];
        };
        if (rng.chance(70)) {
            std::string table;
            for (int k = 0; k < 12; ++k) table += generated_field(rng, k == 0);
            overlay(47, std::vector<uint8_t>(table.begin(), table.end()));
        }
        if (rng.chance(60)) overlay(18, generated_trigger_field(rng));
    }
    in.clock =
        rng.chance(10) ? 8640000 - static_cast<uint32_t>(rng.below(400)) : static_cast<uint32_t>(rng.below(8640000));
    in.clock_step = 1 + static_cast<uint32_t>(rng.below(150));
    in.interpreter = rng.chance(50);
    if (program == Program::tavfresh) return in;

    std::vector<uint16_t> keys(static_cast<size_t>(rng.below(40)));
    for (uint16_t& k : keys) k = generated_key(rng);
    in.redirected = rng.chance(20);
    if (in.redirected) {
        // One byte a key; the program ends when the input does.
        for (uint16_t k : keys) in.stdin_data.push_back(static_cast<char>(k & 0xFF));
        if (rng.chance(50)) in.stdin_data += program == Program::tavcolor ? "\x1b\x1b" : "q";
        return in;
    }
    // Enough keys to end: two Esc leave any dialogue and then the editor;
    // a letter is always a trigger key.
    if (program == Program::tavcolor) {
        keys.push_back(0x011B);
        keys.push_back(0x011B);
    } else {
        keys.push_back(0x1071);
    }
    size_t ahead = rng.chance(30) ? static_cast<size_t>(rng.below(static_cast<int>(keys.size()) + 1)) : 0;
    in.typed_ahead.assign(keys.begin(), keys.begin() + static_cast<long>(ahead));
    in.typed_later.assign(keys.begin() + static_cast<long>(ahead), keys.end());
    return in;
}

// ---------------------------------------------------------------- models

// What a poll makes of a key word; Ctrl+Break (word 0) gives nothing.
struct Stroke {
    bool none;
    bool extended;
    uint8_t code;
};

Stroke stroke_of(uint16_t word) {
    uint8_t character = static_cast<uint8_t>(word & 0xFF), scan = static_cast<uint8_t>(word >> 8);
    if (word == 0) return {true, false, 0};
    if (character == 0 || (character == 0xE0 && scan != 0)) return {false, true, scan};
    return {false, false, character};
}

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

uint16_t thin_shape(Display d) {
    return d == Display::color ? 0x0707 : 0x0C0C;
}

struct Writes {
    int first_record = 0;  // 0: nothing written
    std::vector<uint8_t> bytes;
};

// TAVCOLOR: the table, the screen and the dialogue state after each key.
struct EditorModel {
    enum State { main_prompt, row_wait, column_wait, ended };
    Display display;
    ScreenModel screen;
    int16_t table[6][2]{};
    State state = main_prompt;
    int type = 0;
    uint8_t row_key = 0;
    bool opened = false;              // the editor screen was drawn
    std::optional<ScreenModel> hold;  // the screen during the confirmation just shown
    Writes writes;

    static constexpr const char* names[4] = {"Bright text", "Normal text", "Help text", "Highlighted text"};

    EditorModel(Display d, const std::vector<uint8_t>& file) : display(d) {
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
        opened = true;
        load_golden_characters(screen, golden_path("editor_characters.txt").string());
        const char* attributes[] = {"editor_attributes_color.txt", "editor_attributes_monochrome.txt",
                                    "editor_attributes_ega_monochrome.txt"};
        load_golden_attributes(screen, golden_path(attributes[static_cast<int>(d)]).string());
        for (int k = 1; k <= 4; ++k) recolor(k);
        screen.move(10, 1, 0);  // where the row-9 line's line end leaves it
        screen.attribute = 15;
    }

    void defaults() {
        static const int16_t color[4][2] = {{14, 1}, {7, 1}, {15, 1}, {0, 3}};
        static const int16_t mono[4][2] = {{15, 0}, {7, 0}, {1, 0}, {0, 7}};
        const auto& d = display == Display::color ? color : mono;
        for (int r = 0; r < 4; ++r) table[r][0] = d[r][0], table[r][1] = d[r][1];
    }
    void recolor(int k) {
        auto attribute = static_cast<uint8_t>((table[k - 1][1] * 16 + table[k - 1][0]) & 0xFF);
        for (int i = 0; i < 16; ++i) screen.cells[ScreenModel::offset(24, 20 * k - 16 + i) + 1] = attribute;
    }
    void save() {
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
    void prompt_line() {
        screen.attribute = 7;
        screen.move(9, 1);
        screen.write("Press R to retrieve the colors that were originally installed.", true);
        screen.attribute = 15;
    }
    void clear_dialogue() {
        screen.move(10, 1, 0);
        screen.write(std::string(160, ' '), true);
    }
    void back_to_main() {
        clear_dialogue();
        prompt_line();
        state = main_prompt;
    }

    void key(const Stroke& k) {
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
                    screen.write("Enter the row (1-8) for    : ");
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
                screen.write("Enter the column (A-P) for : ");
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
                screen.write(" has been changed.", true);
                hold = screen;
                back_to_main();
                return;
            }
            case ended:
                return;
        }
    }
};

// TAVROKEY: the dialogue screen, then the chosen key.
struct TriggerKeyModel {
    ScreenModel screen;
    bool ended = false;
    Writes writes;

    explicit TriggerKeyModel(const std::vector<uint8_t>& file) {
        screen.attribute = 7;
        screen.clear();
        std::string name;
        for (int r = 20; r <= 22; ++r)
            if (record_of(file, r) != ' ') name += static_cast<char>(record_of(file, r));
        screen.move(3, 8);
        screen.write("Currently the trigger key is : <");
        screen.write(name);
        screen.write(">", true);
        const struct {
            int row, column;
            const char* text;
        } lines[] = {
            {5, 8, "Press the key that you wish to become the new trigger key."},
            {7, 8, "It may be either :  - a letter (A - Z)"},
            {9, 28, "- a function key (F1 - F10)"},
            {11, 28, "- or a number on the top row on the keyboard. (0 - 9)"},
            {15, 8, "Press the key now..."},
        };
        for (const auto& l : lines) {
            screen.move(l.row, l.column);
            screen.write(l.text, true);
        }
    }

    void key(const Stroke& k) {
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
        screen.write("The trigger key is now <" + name + ">", true);
        ended = true;
    }
};

// ---------------------------------------------------------------- one run

std::string hex_of(const std::vector<uint8_t>& bytes) {
    std::string s;
    char h[4];
    for (uint8_t b : bytes) std::snprintf(h, sizeof h, "%02X", b), s += h;
    return s;
}

std::string describe(const Inputs& in) {
    std::ostringstream s;
    s << setup_of(in.program).name << " on display " << static_cast<int>(in.display) << ", file "
      << (in.file_exists ? hex_of(in.file) : "missing") << ", clock " << in.clock << "+" << in.clock_step;
    if (in.redirected)
        s << ", standard input " << hex_of(std::vector<uint8_t>(in.stdin_data.begin(), in.stdin_data.end()));
    s << ", keys ahead";
    for (uint16_t w : in.typed_ahead) s << " " << std::hex << w;
    s << ", keys later";
    for (uint16_t w : in.typed_later) s << " " << std::hex << w;
    s << ", interpreter " << in.interpreter;
    return s.str();
}

// A row's characters with every byte outside 32-126 as a dot.
std::string printable(std::string text) {
    for (char& ch : text)
        if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126) ch = '.';
    return text;
}

// The first difference between the shown page and the model, or "".
std::string screen_difference(sim::Machine& m, const ScreenModel& want, Display d, bool cursor) {
    auto& page = m.console_video();
    for (size_t i = 0; i < page.size(); ++i) {
        if (page[i] == want.cells[i]) continue;
        std::ostringstream s;
        s << "row " << i / 160 + 1 << " column " << i % 160 / 2 + 1 << (i % 2 ? " attribute " : " character ")
          << int(page[i]) << ", model " << int(want.cells[i]) << "; row reads \""
          << printable(m.row_text(static_cast<int>(i / 160 + 1))) << "\"";
        return s.str();
    }
    auto& other = d == Display::color ? m.monochrome_video : m.color_video;
    for (size_t i = 0; i < other.size(); ++i)
        if (other[i] != (i % 2 ? marker_attribute : marker_character))
            return "the other adapter's page changed at offset " + std::to_string(i);
    if (!cursor) return "";
    int column = want.column > 80 ? 80 : want.column;
    if (m.cursor_row != want.row - 1 || m.cursor_column != column - 1)
        return "cursor at row " + std::to_string(m.cursor_row + 1) + " column " + std::to_string(m.cursor_column + 1) +
               ", model row " + std::to_string(want.row) + " column " + std::to_string(column);
    if (m.cursor_shape != (want.visible ? thin_shape(d) : hidden_shape))
        return "cursor shape " + std::to_string(m.cursor_shape);
    return "";
}

struct Figures {
    int runs = 0, violations = 0;
    int editor_opened = 0, defaults_written = 0, dialogues = 0, input_ended = 0, keys = 0;
};

// Runs one program on its inputs; returns every violation found, or "".
std::string run_once(const Inputs& in, Figures& figures) {
    const ProgramSetup& p = setup_of(in.program);
    sim::Machine& m = fresh_machine(in.display);
    place_program(m, p);
    m.color_video.fill(marker_character);
    m.monochrome_video.fill(marker_character);
    for (size_t i = 1; i < machine::video_page_bytes; i += 2)
        m.color_video[i] = m.monochrome_video[i] = marker_attribute;
    m.clock = in.clock % 8640000;
    m.clock_step = in.clock_step;
    m.cursor_row = 7;
    m.cursor_column = 33;
    if (in.file_exists) m.write_file(p.file, in.file);
    std::string tavcolor_file = setup_of(Program::tavcolor).file;
    if (in.program == Program::tavfresh) {
        // Started in TAVCOLOR's own directory, so that the reset reaches it.
        m.current_directory = "\\TAVRO";
        m.make_directory("C:\\TAVRO");
        if (in.file_exists) m.write_file(tavcolor_file, in.file);
        if (in.interpreter) {
            m.programs["C:\\COMMAND.COM"] = [] {
                const uint8_t no_arguments[] = {0, 13};
                machine::Fcb blank{};
                machine::exec_program("C:\\TAVRO\\TAVCOLOR.COM", no_arguments, blank, blank);
                machine::terminate(0);
            };
            m.programs["C:\\TAVRO\\TAVCOLOR.COM"] = [] { run_color_editor(); };
        } else {
            m.environment = {"PATH=C:\\TAVRO"};
        }
    }
    if (in.redirected) m.redirect_stdin(in.stdin_data);
    m.keys.assign(in.typed_ahead.begin(), in.typed_ahead.end());
    m.later_keys.assign(in.typed_later.begin(), in.typed_later.end());

    const std::string file_path = in.program == Program::tavfresh ? tavcolor_file : p.file;
    const std::vector<uint8_t> before = in.file_exists ? in.file : std::vector<uint8_t>{};
    const std::vector<Stroke> strokes = strokes_of(in);
    const size_t total_keys = in.typed_ahead.size() + in.typed_later.size();

    std::optional<EditorModel> editor;
    std::optional<TriggerKeyModel> trigger;
    if (in.program == Program::tavcolor) editor.emplace(in.display, before);
    if (in.program == Program::tavrokey) trigger.emplace(before);
    size_t modelled = 0;
    auto advance = [&](size_t consumed) {
        for (; modelled < consumed && modelled < strokes.size(); ++modelled) {
            if (editor) editor->key(strokes[modelled]);
            if (trigger) trigger->key(strokes[modelled]);
        }
    };
    std::string violation;
    auto note = [&](const std::string& what) {
        if (violation.empty() && !what.empty()) violation = what;
    };
    m.on_empty_keyboard = [&](sim::Machine& mm) {
        size_t consumed = total_keys - mm.keys.size() - mm.later_keys.size();
        advance(consumed);
        const ScreenModel* want = editor ? &editor->screen : trigger ? &trigger->screen : nullptr;
        if (want == nullptr) return note("TAVFRESH waited for a key");
        std::string d = screen_difference(mm, *want, in.display, true);
        if (!d.empty()) note("at the key wait after " + std::to_string(consumed) + " keys: " + d);
    };
    m.on_clock_read = [&](sim::Machine& mm) {
        if (!editor) return;
        advance(total_keys - mm.keys.size() - mm.later_keys.size());
        if (!editor->hold) return;
        ++figures.dialogues;
        std::string d = screen_difference(mm, *editor->hold, in.display, false);
        if (!d.empty()) note("during the confirmation: " + d);
        editor->hold.reset();
    };

    int status = -1;
    try {
        status = sim::run(p.entry);
    } catch (const sim::Stalled& e) {
        note(std::string("the run did not end: ") + e.what());
    } catch (const std::exception& e) {
        note(std::string("the run failed: ") + e.what());
    }
    m.on_empty_keyboard = nullptr;
    m.on_clock_read = nullptr;
    if (status != 0) note("exit status " + std::to_string(status));
    if (!m.stdout_data.empty()) note("output \"" + printable(m.stdout_data) + "\"");
    if (in.redirected) {
        advance(strokes.size());
    } else {
        advance(total_keys - m.keys.size() - m.later_keys.size());
    }

    // What the program should have written, and the screen it leaves.
    Writes writes;
    std::optional<ScreenModel> final_screen;
    bool ended_by_itself = true;
    if (editor) {
        writes = editor->writes;
        final_screen = editor->screen;
        ended_by_itself = editor->state == EditorModel::ended;
        figures.editor_opened += editor->opened ? 1 : 0;
        figures.defaults_written += editor->opened ? 0 : 1;
    } else if (trigger) {
        writes = trigger->writes;
        final_screen = trigger->screen;
        ended_by_itself = trigger->ended;
    } else {
        writes.first_record = 48;
        writes.bytes = {'1', '0', '0'};
        if (in.interpreter) {
            std::vector<uint8_t> marked = before;
            if (marked.size() < 50) marked.resize(50, 0);
            std::copy(writes.bytes.begin(), writes.bytes.end(), marked.begin() + 47);
            EditorModel child(in.display, marked);
            writes = child.writes;  // records 48-83 cover the marker
            final_screen = child.screen;
        }
    }
    if (!ended_by_itself) {
        if (!in.redirected) note("the model expected the run to go on");
        ++figures.input_ended;
    }
    figures.keys += static_cast<int>(modelled);

    // The file: only the written records may change, the length grows only
    // as far as they reach, and a gap before them may hold anything.
    if (!m.file_exists(file_path)) {
        note("no settings file after the run");
    } else {
        std::vector<uint8_t> after = m.read_file(file_path);
        size_t last = writes.first_record == 0 ? 0 : static_cast<size_t>(writes.first_record) - 1 + writes.bytes.size();
        size_t length = std::max(before.size(), last);
        if (after.size() != length)
            note("the file is " + std::to_string(after.size()) + " bytes long, " + std::to_string(length) +
                 " expected");
        for (size_t i = 0; i < std::min(after.size(), length); ++i) {
            bool owned = (i >= 18 && i <= 22) || (i >= 47 && i <= 82);
            bool written = writes.first_record != 0 && i + 1 >= static_cast<size_t>(writes.first_record) && i < last;
            if (written) {
                if (after[i] != writes.bytes[i + 1 - static_cast<size_t>(writes.first_record)])
                    note("record " + std::to_string(i + 1) + " holds " + std::to_string(after[i]) + ", the model " +
                         std::to_string(writes.bytes[i + 1 - static_cast<size_t>(writes.first_record)]));
            } else if (i < before.size() && after[i] != before[i]) {
                note(std::string(owned ? "record " : "TAVRO's record ") + std::to_string(i + 1) +
                     " changed without being written");
            }
        }
    }

    if (final_screen) {
        note(screen_difference(m, *final_screen, in.display, false));
    } else {
        // TAVFRESH on its own shows nothing and leaves the cursor.
        for (auto* page : {&m.color_video, &m.monochrome_video})
            for (size_t i = 0; i < page->size(); ++i)
                if ((*page)[i] != (i % 2 ? marker_attribute : marker_character)) {
                    note("TAVFRESH changed the screen at offset " + std::to_string(i));
                    break;
                }
        if (m.cursor_row != 7 || m.cursor_column != 33 || !m.cursor_shapes_set.empty())
            note("TAVFRESH moved the cursor");
    }
    if (m.cursor_shape != start_cursor_shape) note("the cursor's start shape did not come back");
    if (m.handles_open_at_end != (in.program == Program::tavfresh ? 1 : 0)) note("files left open at the end");
    return violation;
}

TEST(ProgramProperties, GeneratedFilesAndKeysNeverChangeAByteOrACellTheProgramDoesNotOwn) {
    const uint64_t seed = env_number("TAV_PROPERTY_SEED", 20250101);
    const uint64_t runs = env_number("TAV_PROPERTY_RUNS", 1000);
    Figures figures;
    int reported = 0;
    for (Program program : {Program::tavcolor, Program::tavrokey, Program::tavfresh}) {
        for (uint64_t run = 0; run < runs; ++run) {
            std::seed_seq seq{seed, run, static_cast<uint64_t>(program)};
            Rng rng{std::mt19937_64(seq)};
            Inputs in = generated_inputs(rng, program);
            ++figures.runs;
            std::string violation = run_once(in, figures);
            if (violation.empty()) continue;
            ++figures.violations;
            if (++reported <= 10)
                ADD_FAILURE() << "TAV_PROPERTY_SEED=" << seed << " run " << run << " of " << setup_of(program).name
                              << ": " << violation << "\n  inputs: " << describe(in);
        }
    }
    std::printf(
        "property runs: %d (seed %llu), violations: %d; editor opened %d, defaults written at once %d, "
        "confirmations %d, runs ended by the end of input %d, key strokes %d\n",
        figures.runs, static_cast<unsigned long long>(seed), figures.violations, figures.editor_opened,
        figures.defaults_written, figures.dialogues, figures.input_ended, figures.keys);
}

}  // namespace
