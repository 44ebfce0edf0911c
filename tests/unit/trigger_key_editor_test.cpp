#include "core/tavrokey/trigger_key_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim_run.h"
#include "tests/support/texts.h"

using namespace std::string_literals;

namespace {

const char* const settings_path = "C:\\TAVRO\\tavdata";

// BIOS key words: scan code high, character code low.
constexpr uint16_t word(uint8_t scan, uint8_t character) {
    return static_cast<uint16_t>(scan << 8 | character);
}

std::string name_of(const KeyName& name) {
    return std::string(name.text, name.length);
}

sim::Machine& tavrokey_machine() {
    sim::Machine& m = sim::fresh();
    m.program_path = "C:\\TAVRO\\TAVROKEY.COM";
    return m;
}

// A settings file of 100 bytes whose field names `name`.
std::vector<uint8_t> file_with_field(std::vector<uint8_t> field) {
    std::vector<uint8_t> f = patterned_file(100, 0x30);
    std::copy(field.begin(), field.end(), f.begin() + 18);
    return f;
}

std::string padded(const std::string& text) {
    return text + std::string(80 - text.size(), ' ');
}

struct KeyCase {
    const char* what;
    uint16_t key_word;
};

// Key strokes that the dialogue must consume without effect.
const KeyCase ignored_keys[] = {
    {"Esc", word(0x01, 27)},
    {"Enter", word(0x1C, 13)},
    {"Backspace", word(0x0E, 8)},
    {"Tab", word(0x0F, 9)},
    {"space bar", word(0x39, ' ')},
    {"!", word(0x02, '!')},
    {"Shift+2", word(0x03, '@')},
    {"-", word(0x0C, '-')},
    {"keypad . with Num Lock", word(0x53, '.')},
    {"an accented letter", word(0x00, 0x82)},
    {"character E0h typed on the keypad", word(0x00, 0xE0)},
    {"Ctrl+A", word(0x1E, 1)},
    {"Ctrl+Z", word(0x2C, 26)},
    {"Alt+Q", word(16, 0)},
    {"Alt+D", word(32, 0)},
    {"Alt+M", word(50, 0)},
    {"Alt+1", word(120, 0)},
    {"Alt+0", word(129, 0)},
    {"Shift+F1", word(84, 0)},
    {"Ctrl+F1", word(94, 0)},
    {"Alt+F1", word(104, 0)},
    {"Alt+F10", word(113, 0)},
    {"F11", word(133, 0)},
    {"F12", word(134, 0)},
    {"Home", word(71, 0)},
    {"Up", word(72, 0)},
    {"PgUp", word(73, 0)},
    {"Left", word(75, 0)},
    {"Del", word(83, 0)},
    {"the enhanced keyboard's own Up", word(72, 0xE0)},
    {"Ctrl+Break", 0},
};

struct Accepted {
    const char* what;
    uint16_t key_word;
    const char* name;
    int code;
};

const Accepted accepted_keys[] = {
    {"q", word(0x10, 'q'), "Q", 16},
    {"Q with Shift", word(0x10, 'Q'), "Q", 16},
    {"a", word(0x1E, 'a'), "A", 30},
    {"d", word(0x20, 'd'), "D", 32},
    {"m", word(0x32, 'm'), "M", 50},
    {"top-row 1", word(0x02, '1'), "1", 120},
    {"top-row 9", word(0x0A, '9'), "9", 128},
    {"top-row 0", word(0x0B, '0'), "0", 129},
    {"keypad 3 with Num Lock", word(0x51, '3'), "3", 122},
    {"keypad 0 with Num Lock", word(0x52, '0'), "0", 129},
    {"F1", word(59, 0), "F1", 104},
    {"F5", word(63, 0), "F5", 108},
    {"F10", word(68, 0), "F10", 113},
};

TEST(CaptureTriggerKey, AcceptsLettersDigitsAndF1ToF10) {
    for (const Accepted& c : accepted_keys) {
        sim::Machine& m = tavrokey_machine();
        m.type_word(c.key_word);
        m.type("x");  // must stay in the buffer
        TriggerKey got{};
        run_program([&](Console& console) { got = capture_trigger_key(console, key_table); }, "TAVROKEY");
        EXPECT_EQ(name_of(got.name), c.name) << c.what;
        EXPECT_EQ(got.code, c.code) << c.what;
        EXPECT_EQ(m.keys.size(), 1u) << c.what << ": exactly one key taken";
    }
}

TEST(CaptureTriggerKey, EveryOtherKeyIsConsumedWithoutEffect) {
    for (const KeyCase& c : ignored_keys) {
        sim::Machine& m = tavrokey_machine();
        m.type_word(c.key_word);
        m.type_word(word(0x08, '7'));
        auto screen_before = m.color_video;
        TriggerKey got{};
        run_program([&](Console& console) { got = capture_trigger_key(console, key_table); }, "TAVROKEY");
        EXPECT_EQ(name_of(got.name), "7") << c.what;
        EXPECT_EQ(got.code, 126) << c.what;
        EXPECT_TRUE(m.keys.empty()) << c.what;
        EXPECT_EQ(m.color_video, screen_before) << c.what;
        EXPECT_EQ(m.bells, 0) << c.what;
        EXPECT_TRUE(m.file_events.empty()) << c.what;
    }
}

TEST(CaptureTriggerKey, WithRedirectedInputTakesTheFirstAcceptableByte) {
    sim::Machine& m = tavrokey_machine();
    m.redirect_stdin("\x1b\r!\0z5"s);
    TriggerKey got{};
    run_program([&](Console& console) { got = capture_trigger_key(console, key_table); }, "TAVROKEY");
    EXPECT_EQ(name_of(got.name), "Z");
    EXPECT_EQ(got.code, 44);
}

// The screen of a whole run, row by row.
void expect_dialogue_screen(sim::Machine& m, const std::string& current, const std::string& chosen) {
    const std::string text = "       ";  // columns 1-7
    const std::string choice = std::string(27, ' ');
    std::vector<std::string> rows(26, padded(""));
    rows[3] = padded(text + texts::current_key + current + ">");
    rows[5] = padded(text + texts::key_question);
    rows[7] = padded(text + texts::key_letter);
    rows[9] = padded(choice + texts::key_function);
    rows[11] = choice + texts::key_digit;
    rows[15] = padded(text + texts::key_now);
    if (!chosen.empty()) rows[19] = padded(text + texts::new_key + chosen + ">");
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(m.row_text(r), rows[r]) << "row " << r;
    for (int r = 1; r <= 25; ++r)
        for (int x = 1; x <= 80; ++x) ASSERT_EQ(m.attribute_at(r, x), 7) << r << "," << x;
}

TEST(TriggerKeyEditor, TakesOnlyTheAcceptableKeyAndStoresIt) {
    sim::Machine& m = tavrokey_machine();
    const std::vector<uint8_t> before = file_with_field({16, 'Q', ' ', ' ', ' '});
    m.write_file(settings_path, before);
    for (uint16_t w : {word(0x01, 27), word(0x1C, 13), word(16, 0), word(84, 0), word(72, 0)}) m.type_word(w);
    m.type("7");
    EXPECT_EQ(sim::run(run_trigger_key_editor), 0);

    expect_dialogue_screen(m, "Q", "7");
    EXPECT_EQ(m.cursor_row, 19) << "row 20";
    EXPECT_EQ(m.cursor_column, 0) << "column 1";
    std::vector<uint8_t> expected = before;
    const uint8_t field[] = {126, 55, 32, 32, 32};
    std::copy(std::begin(field), std::end(field), expected.begin() + 18);
    EXPECT_EQ(m.read_file(settings_path), expected);
    EXPECT_EQ(positions_of(m, sim::Op::read), (std::vector<uint32_t>{19, 20, 21}));
    EXPECT_EQ(positions_of(m, sim::Op::write), save_order(18, 5));
    EXPECT_EQ(m.handles_open_at_end, 0);
}

TEST(TriggerKeyEditor, ShowsTheCurrentNameAsTheFieldHoldsIt) {
    struct Case {
        const char* what;
        std::vector<uint8_t> field;
        std::string shown;
    };
    const Case cases[] = {
        {"Q", {16, 'Q', ' ', ' ', ' '}, "Q"},
        {"F10", {113, 'F', '1', '0', ' '}, "F10"},
        {"no name", {0, ' ', ' ', ' ', ' '}, ""},
    };
    for (const Case& c : cases) {
        sim::Machine& m = tavrokey_machine();
        m.write_file(settings_path, file_with_field(c.field));
        m.type_extended(68);
        EXPECT_EQ(sim::run(run_trigger_key_editor), 0) << c.what;
        expect_dialogue_screen(m, c.shown, "F10");
        EXPECT_EQ(m.read_file(settings_path), file_with_field({113, 'F', '1', '0', ' '})) << c.what;
    }
}

TEST(TriggerKeyEditor, AShortFileShowsThreeBlankCellsAndGrowsTo23Bytes) {
    for (size_t length : {0u, 5u, 19u}) {
        sim::Machine& m = tavrokey_machine();
        m.write_file(settings_path, patterned_file(length, 'a'));
        m.type("q");
        EXPECT_EQ(sim::run(run_trigger_key_editor), 0);
        std::string row3 = m.row_text(3);
        EXPECT_EQ(row3.substr(7, 32), texts::current_key);
        EXPECT_EQ(row3.substr(39, 4), "\0\0\0>"s) << "three NUL cells, shown blank";
        EXPECT_EQ(m.row_text(19).substr(7, 26), texts::new_key + std::string("Q>"));
        std::vector<uint8_t> got = m.read_file(settings_path);
        ASSERT_EQ(got.size(), 23u);
        size_t kept = std::min<size_t>(length, 18);  // TAVRO's records before the field
        EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + kept), patterned_file(kept, 'a'));
        EXPECT_EQ(std::vector<uint8_t>(got.begin() + 18, got.end()), (std::vector<uint8_t>{16, 81, 32, 32, 32}));
    }
}

TEST(TriggerKeyEditor, AMissingFileIsCreatedAndHoldsTheFieldAfterwards) {
    sim::Machine& m = tavrokey_machine();
    m.make_directory("C:\\TAVRO");
    m.type_extended(59);
    EXPECT_EQ(sim::run(run_trigger_key_editor), 0);
    std::vector<uint8_t> got = m.read_file(settings_path);
    ASSERT_EQ(got.size(), 23u);
    EXPECT_EQ(std::vector<uint8_t>(got.begin() + 18, got.end()), (std::vector<uint8_t>{104, 70, 49, 32, 32}));
}

TEST(TriggerKeyEditor, TheCurrentKeyChosenAgainIsWrittenAgain) {
    sim::Machine& m = tavrokey_machine();
    const std::vector<uint8_t> before = file_with_field({32, 'D', ' ', ' ', ' '});
    m.write_file(settings_path, before);
    m.type("d");
    EXPECT_EQ(sim::run(run_trigger_key_editor), 0);
    EXPECT_EQ(m.read_file(settings_path), before);
    EXPECT_EQ(positions_of(m, sim::Op::write), save_order(18, 5));
    expect_dialogue_screen(m, "D", "D");
}

TEST(TriggerKeyEditor, WaitsWithTheCursorBelowTheLastLineAndWritesNothing) {
    sim::Machine& m = tavrokey_machine();
    const std::vector<uint8_t> before = file_with_field({16, 'Q', ' ', ' ', ' '});
    m.write_file(settings_path, before);
    m.type("\x1b!");
    m.stall_limit = 1000;
    EXPECT_THROW(sim::run(run_trigger_key_editor), sim::Stalled) << "no time limit, no cancel key";
    expect_dialogue_screen(m, "Q", "");
    EXPECT_EQ(m.cursor_row, 15) << "row 16";
    EXPECT_EQ(m.cursor_column, 0) << "column 1";
    EXPECT_TRUE(positions_of(m, sim::Op::write).empty());
    EXPECT_EQ(m.read_file(settings_path), before);
}

TEST(TriggerKeyEditor, RedirectedInputWithoutAnAcceptableKeyEndsAndWritesNothing) {
    sim::Machine& m = tavrokey_machine();
    const std::vector<uint8_t> before = file_with_field({16, 'Q', ' ', ' ', ' '});
    m.write_file(settings_path, before);
    m.redirect_stdin("\x1b\r ?");
    EXPECT_EQ(sim::run(run_trigger_key_editor), 0);
    EXPECT_EQ(m.read_file(settings_path), before);
    EXPECT_TRUE(positions_of(m, sim::Op::write).empty());
}

TEST(TriggerKeyEditor, AReadOnlyFileIsShownThenTheFirstWriteEndsTheRunWithTheReport) {
    sim::Machine& m = tavrokey_machine();
    m.stdout_console = false;
    const std::vector<uint8_t> before = file_with_field({16, 'Q', ' ', ' ', ' '});
    m.write_file(settings_path, before);
    m.read_only.insert("C:\\TAVRO\\TAVDATA");
    m.type("w");
    EXPECT_EQ(sim::run(run_trigger_key_editor), 1);
    expect_dialogue_screen(m, "Q", "");
    EXPECT_NE(m.stdout_data.find(texts::report(texts::path_file_access_error, "TAVROKEY")), std::string::npos)
        << m.stdout_data;
    EXPECT_EQ(m.read_file(settings_path), before);
}

TEST(TriggerKeyEditor, AFileThatCannotBeOpenedEndsTheRunOnTheClearedScreen) {
    sim::Machine& m = tavrokey_machine();
    m.stdout_console = false;
    m.type("w");
    EXPECT_EQ(sim::run(run_trigger_key_editor), 1);  // C:\TAVRO does not exist
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(m.row_text(r), padded("")) << "row " << r;
    EXPECT_NE(m.stdout_data.find(texts::report(texts::path_not_found, "TAVROKEY")), std::string::npos) << m.stdout_data;
    EXPECT_EQ(m.keys.size(), 1u) << "no key is taken before the file is open";
}

}  // namespace
