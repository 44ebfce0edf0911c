// TAVCOLOR with the simulated machine's mouse driver: every click gives
// the screen and the file that the keys it stands for give, and every click
// that stands for nothing leaves them as the keys alone leave them.
// Mouse cells are the BIOS's (from 0): the labels stand on row 23, the
// palette grid on rows 13-20, cell (r, c) on columns 5c+1 to 5c+5, its
// middle x on 5c+3.
#include <gtest/gtest.h>

#include <cctype>

#include "editor_run.h"
#include "tests/support/texts.h"

namespace {

struct Outcome {
    EditorRun run;
    std::vector<std::string> hold;    // the screen when the confirmation's hold starts
    std::vector<std::string> screen;  // at the end
    std::string fields;
    sim::Machine* machine;
};

std::vector<std::string> whole_dump(sim::Machine& m) {
    std::vector<std::string> lines = character_dump(m);
    for (auto& line : attribute_dump(m)) lines.push_back(line);
    return lines;
}

Outcome run_script(const std::string& script, bool driver) {
    sim::Machine& m = fresh_machine();
    m.mouse_driver = driver;
    m.write_file(settings_path, settings_with(color_default_fields));
    type_keys(m, script);
    Outcome out{};
    uint32_t reads = 0;
    m.on_clock_read = [&](sim::Machine& mm) {
        if (++reads > 10000) throw std::runtime_error("the hold does not end");
        if (out.hold.empty() && mm.row_text(10).find(texts::has_been_changed) != std::string::npos)
            out.hold = whole_dump(mm);
    };
    out.run = run_editor();
    out.screen = whole_dump(m);
    out.fields = stored_fields(m);
    out.machine = &m;
    return out;
}

struct ClickCase {
    const char* what;
    std::string clicks;  // with the mouse
    std::string keys;    // the same with the keys alone
};

const ClickCase click_cases[] = {
    // The labels and their bars at the main prompt: the F keys.
    {"F1's label, its first column", "<Click 23 0>3e<Esc>", "<F1>3e<Esc>"},
    {"F2's bar, its last column", "<Click 23 38>3e<Esc>", "<F2>3e<Esc>"},
    {"F3's label, its colon", "<Click 23 42>2b<Esc>", "<F3>2b<Esc>"},
    {"F4's bar, column 79 of the row", "<Click 23 78>7p<Esc>", "<F4>7p<Esc>"},
    {"the gap after F1's bar", "<Click 23 19><F2>3e<Esc>", "<F2>3e<Esc>"},
    {"the gap after F4's bar, the row's last column", "<Click 23 79><F2>3e<Esc>", "<F2>3e<Esc>"},
    {"the row below the labels", "<Click 24 5><F2>3e<Esc>", "<F2>3e<Esc>"},
    {"a label with the right button", "<RightClick 23 0><F2>3e<Esc>", "<F2>3e<Esc>"},
    // The palette at the row question: both answers at once.
    {"corner: top left, its middle x", "<F2><Click 13 3><Esc>", "<F2>1a<Esc>"},
    {"corner: top left, the blank before it", "<F2><Click 13 1><Esc>", "<F2>1a<Esc>"},
    {"corner: top right, its last x", "<F2><Click 13 79><Esc>", "<F2>1p<Esc>"},
    {"corner: bottom left, its first x", "<F1><Click 20 2><Esc>", "<F1>8a<Esc>"},
    {"corner: bottom right, the blank before it", "<F4><Click 20 76><Esc>", "<F4>8p<Esc>"},
    {"edge: the top row", "<F3><Click 13 40><Esc>", "<F3>1h<Esc>"},
    {"edge: the bottom row", "<F3><Click 20 50><Esc>", "<F3>8j<Esc>"},
    {"between E and F: the blank after E's x's", "<F2><Click 16 25><Esc>", "<F2>4e<Esc>"},
    {"between E and F: the blank before F's x's", "<F2><Click 16 26><Esc>", "<F2>4f<Esc>"},
    // The palette at the column question: the cell's row replaces the row typed.
    {"at the column question", "<F2>3<Click 18 8><Esc>", "<F2>6b<Esc>"},
    {"at the column question, the same row", "<F2>3<Click 15 63><Esc>", "<F2>3m<Esc>"},
    // Clicks that stand for nothing.
    {"the row digit's column", "<F2><Click 13 0>3e<Esc>", "<F2>3e<Esc>"},
    {"the letters above the grid", "<F2><Click 12 3>3e<Esc>", "<F2>3e<Esc>"},
    {"the row below the grid", "<F2><Click 21 3>3e<Esc>", "<F2>3e<Esc>"},
    {"a prompt", "<F2><Click 9 3>3<Click 10 3>e<Esc>", "<F2>3e<Esc>"},
    {"a label at the row question", "<F2><Click 23 0>3e<Esc>", "<F2>3e<Esc>"},
    {"a label at the column question", "<F2>3<Click 23 60>e<Esc>", "<F2>3e<Esc>"},
    {"a cell at the main prompt, then the keys", "<Click 13 3><F2>3e<Esc>", "<F2>3e<Esc>"},
    {"a cell with the right button", "<F2><RightClick 13 3>3e<Esc>", "<F2>3e<Esc>"},
    {"press and release on two cells", "<F2><Press 13 3><Release 13 8>3e<Esc>", "<F2>3e<Esc>"},
    {"a release without a press", "<F2><Release 13 3>3e<Esc>", "<F2>3e<Esc>"},
    {"movement over the cells", "<F2><Move 13 3><Move 14 8>3e<Esc>", "<F2>3e<Esc>"},
    // Esc still leaves a question when the mouse is there.
    {"Esc at the row question after a stray click", "<F2><Click 0 0><Esc><Esc>", "<F2><Esc><Esc>"},
    // Two dialogues, both by mouse, then R and the defaults.
    {"two types in turn", "<Click 23 0><Click 13 3><Click 23 60><Click 20 79><Esc>", "<F1>1a<F4>8p<Esc>"},
    {"a click, then R", "<Click 23 20><Click 14 10>R<Esc>", "<F2>2bR<Esc>"},
};

class ClickTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ClickTest, GivesTheScreenAndTheFileOfTheKeys) {
    const ClickCase& c = GetParam();
    Outcome by_keys = run_script(c.keys, true);
    Outcome by_mouse = run_script(c.clicks, true);
    sim::Machine& m = *by_mouse.machine;
    EXPECT_FALSE(by_mouse.run.waiting) << c.what;
    EXPECT_EQ(by_mouse.run.status, 0);
    EXPECT_EQ(by_mouse.fields, by_keys.fields) << c.what;
    EXPECT_EQ(by_mouse.hold, by_keys.hold) << c.what << ": the screen of the confirmation";
    EXPECT_EQ(by_mouse.screen, by_keys.screen) << c.what;
    // The driver: reset at the start and at the end, its cursor shown only
    // while the program waits, never over a store into the page.
    ASSERT_GE(m.mouse_calls.size(), 2u);
    EXPECT_EQ(m.mouse_calls.front(), 'R');
    EXPECT_EQ(m.mouse_calls.back(), 'R');
    std::string waits = m.mouse_calls.substr(1, m.mouse_calls.size() - 2);
    for (size_t i = 0; i < waits.size(); ++i) EXPECT_EQ(waits[i], i % 2 == 0 ? 'S' : 'H') << m.mouse_calls;
    EXPECT_EQ(m.accesses_under_mouse_cursor, 0) << c.what;
    EXPECT_TRUE(m.mouse_events.empty()) << c.what << ": every mouse event was looked at";
}

std::string case_name(const ::testing::TestParamInfo<ClickCase>& info) {
    std::string name;
    for (const char* c = info.param.what; *c != 0; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Mouse, ClickTest, ::testing::ValuesIn(click_cases), case_name);

// Without a driver the clicks of a script are lost and the keys do what
// they do today; the program makes no call of a driver but the reset.
TEST(ClickTest, WithoutADriverClicksAreNothing) {
    Outcome by_keys = run_script("<F2>3e<Esc>", false);
    Outcome by_mouse = run_script("<Click 23 0><F2><Click 13 3>3e<Click 20 79><Esc>", false);
    EXPECT_EQ(by_mouse.run.status, 0);
    EXPECT_EQ(by_mouse.fields, by_keys.fields);
    EXPECT_EQ(by_mouse.hold, by_keys.hold);
    EXPECT_EQ(by_mouse.screen, by_keys.screen);
    EXPECT_EQ(by_mouse.machine->mouse_calls, "");
}

// The error report: the driver is reset before the report's text goes out,
// and its cursor stays off the screen through the report's wait.
TEST(ClickTest, TheErrorReportResetsTheDriverFirst) {
    sim::Machine& m = fresh_machine();
    m.mouse_driver = true;
    m.write_file(settings_path, settings_with(color_default_fields));
    m.read_only.insert("C:\\TAVRO\\TAVDATA");
    type_keys(m, "<Click 23 0><Click 13 3><Esc>");
    m.later_keys.push_back('x');  // the key the report waits for
    size_t calls_at_report = 0;
    m.on_clock_read = [&](sim::Machine& mm) {
        if (calls_at_report == 0 && mm.stdout_data.find(texts::in_module) != std::string::npos)
            calls_at_report = mm.mouse_calls.size();
    };
    EditorRun run = run_editor();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(m.mouse_calls.back(), 'R');
    EXPECT_EQ(calls_at_report, m.mouse_calls.size()) << "no call of the driver after the report began";
    EXPECT_EQ(m.accesses_under_mouse_cursor, 0);
}

}  // namespace
