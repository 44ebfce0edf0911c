// TAVCOLOR in DOSBox and on the simulated machine.
#include <gtest/gtest.h>

#include "expect_same.h"
#include "runners.h"
#include "tests/support/texts.h"
#include "tests/support/three_programs.h"

namespace dosbox {
namespace {

constexpr size_t first_colour_record = 48;
void (*const tavcolor)() = setup_of(Program::tavcolor).entry;

// Whether a row of `screen` begins with `text` (the error report's line).
bool has_row_starting(const Screen& screen, const std::string& text) {
    for (int row = 1; row <= 25; ++row)
        if (row_text(screen, row).rfind(text, 0) == 0) return true;
    return false;
}

class TavcolorOn : public ::testing::TestWithParam<MachineType> {};

// TAVCOLOR on `machine` with the adapter's defaults set, typing `keys`.
Scenario editor_run(MachineType machine, const std::string& keys) {
    Scenario s;
    s.machine = machine;
    s.program = "TAVCOLOR";
    s.files["tavdata"] = with_records(tavro_settings(), first_colour_record, default_fields(machine));
    s.keys = keys;
    return s;
}

// The reset marker makes the table not set: TAVCOLOR writes the defaults of
// the adapter and ends at once.
TEST_P(TavcolorOn, TableNotSetGetsTheDefaultsOfTheAdapter) {
    Scenario s;
    s.machine = GetParam();
    s.program = "TAVCOLOR";
    s.files["tavdata"] = with_records(tavro_settings(), first_colour_record, "100");
    Outcome dos = run_in_dosbox(s);
    Outcome sim = run_on_sim(s, tavcolor);
    expect_same(sim, dos);
    ASSERT_TRUE(dos.ran) << dos.problem;
    EXPECT_EQ(dos.exit_status, 0);
    EXPECT_EQ(dos.files["TAVDATA"], with_records(tavro_settings(), first_colour_record, default_fields(GetParam())));
}

// F2 picks Normal, "3" the background 2 of palette row 3, "e" the
// foreground 4 of column E; Esc saves.
TEST_P(TavcolorOn, TypicalRunShowsAndSavesTheSameAsTheSimulatedMachine) {
    Scenario s = editor_run(GetParam(), "<Snapshot><F2><Snapshot>3<Snapshot>e<Snapshot><Esc>");
    Outcome dos = run_in_dosbox(s);
    Outcome sim = run_on_sim(s, tavcolor);
    expect_same(sim, dos);
    ASSERT_TRUE(dos.ran) << dos.problem;
    EXPECT_EQ(dos.exit_status, 0);
    ASSERT_EQ(dos.screens.size(), 5u);
    const Bytes& after = dos.files["TAVDATA"];
    ASSERT_EQ(after.size(), tavro_settings().size());
    // Normal, records 54-59: foreground 4 on background 2.
    EXPECT_EQ(std::string(after.begin() + 53, after.begin() + 59), "004002");
    // Nothing outside the colour table changed.
    Bytes outside = with_records(after, first_colour_record, default_fields(GetParam()));
    EXPECT_EQ(outside, with_records(tavro_settings(), first_colour_record, default_fields(GetParam())));
    if (!facts_of(GetParam()).monochrome) {
        EXPECT_EQ(std::string(after.begin() + 47, after.begin() + 83), "014001004002015001000003030036048036");
    }
}

// Each key typed the moment the program has done with the last: it waits
// in the BIOS's buffer through the program's idle time (where the 8086
// programs decode ahead until a key waits), and the run is the same.
TEST_P(TavcolorOn, KeysTypedAtOnceShowAndSaveTheSame) {
    Scenario s = editor_run(GetParam(), "<F1>2c<Snapshot><F3>9<Esc><Snapshot>R<F4>8p<Snapshot><Esc>");
    s.keys_at_once = true;
    Outcome dos = run_in_dosbox(s);
    Outcome sim = run_on_sim(s, tavcolor);
    expect_same(sim, dos);
    ASSERT_TRUE(dos.ran) << dos.problem;
    EXPECT_EQ(dos.exit_status, 0);
    EXPECT_EQ(dos.screens.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Machines, TavcolorOn, ::testing::ValuesIn(all_machine_types),
                         [](const auto& info) { return std::string(name(info.param)); });

// Root ignores file modes, so DOSBox runs as an unprivileged user: the
// editor opens, and the save at Esc ends with the report; the file stays.
TEST(Tavcolor, ReadOnlySettingsFileEndsWithTheReportAtTheSave) {
    Scenario s;
    s.program = "TAVCOLOR";
    s.files["tavdata"] = with_records(tavro_settings(), first_colour_record, color_default_fields);
    s.read_only.insert("tavdata");
    s.unprivileged = true;
    s.keys = "<F2>3e<Esc><Snapshot> ";
    Outcome dos = run_in_dosbox(s);
    Outcome sim = run_on_sim(s, tavcolor);
    expect_same(sim, dos);
    ASSERT_TRUE(dos.ran) << dos.problem;
    EXPECT_EQ(dos.files["TAVDATA"], s.files["tavdata"]);
    ASSERT_EQ(dos.screens.size(), 2u);
    EXPECT_TRUE(has_row_starting(dos.screens[0], texts::report(texts::path_file_access_error, "TAVCOLOR")));
}

// A hard error at the save (a write-protected disk, raised by TAVTEST's
// INT 21h hook, since DOSBox raises none itself) ends in the report of
// "Permission denied" under every DOS: under DOS 3.0 and later the
// handler answers "fail" (3); DOS 2 knows no "fail", and there the handler
// goes back to the program itself and never to DOS. The simulated machine
// shows the same screens.
struct DosVersionCase {
    const char* version;  // DOSBox's "ver set", empty: its own 5.0
    int answer;
};
const DosVersionCase dos_versions[] = {{"", 3}, {"3 30", 3}, {"2 11", 255}};

class TavcolorUnderDos : public ::testing::TestWithParam<DosVersionCase> {};

TEST_P(TavcolorUnderDos, AHardErrorAtTheSaveEndsInTheReport) {
    Scenario s;
    s.program = "TAVCOLOR";
    s.dos_version = GetParam().version;
    s.write_hard_error = 0x00;  // write-protected
    s.files["tavdata"] = with_records(tavro_settings(), first_colour_record, color_default_fields);
    s.keys = "<F2>3e<Esc><Snapshot> ";
    Outcome dos = run_in_dosbox(s);
    Outcome sim = run_on_sim(s, tavcolor);
    expect_same(sim, dos);
    ASSERT_TRUE(dos.ran) << dos.problem;
    EXPECT_EQ(dos.hard_error_answer, GetParam().answer);
    EXPECT_EQ(dos.files["TAVDATA"], s.files["tavdata"]);
    ASSERT_EQ(dos.screens.size(), 2u);
    EXPECT_TRUE(has_row_starting(dos.screens[0], texts::report(texts::permission_denied, "TAVCOLOR")));
}

INSTANTIATE_TEST_SUITE_P(Versions, TavcolorUnderDos, ::testing::ValuesIn(dos_versions), [](const auto& info) {
    std::string v = info.param.version;
    return v.empty() ? std::string("dosbox_own") : "dos_" + v.replace(v.find(' '), 1, "_");
});

}  // namespace
}  // namespace dosbox
