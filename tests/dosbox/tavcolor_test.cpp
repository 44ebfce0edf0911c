// TAVCOLOR in DOSBox and on the simulated machine.
#include <gtest/gtest.h>

#include "colour_tables.h"
#include "expect_same.h"
#include "runners.h"

void program_main();

namespace dosbox {
namespace {

constexpr size_t first_colour_record = 48;

class TavcolorOn : public ::testing::TestWithParam<MachineType> {};

// The reset marker makes the table not set: TAVCOLOR writes the defaults of
// the adapter and ends at once.
TEST_P(TavcolorOn, TableNotSetGetsTheDefaultsOfTheAdapter) {
    Scenario s;
    s.machine = GetParam();
    s.program = "TAVCOLOR";
    s.files["tavdata"] = with_records(tavro_settings(), first_colour_record, "100");
    Outcome dos = run_in_dosbox(s);
    Outcome sim = run_on_sim(s, program_main);
    expect_same(sim, dos);
    ASSERT_TRUE(dos.ran) << dos.problem;
    EXPECT_EQ(dos.exit_status, 0);
    EXPECT_EQ(dos.files["TAVDATA"], with_records(tavro_settings(), first_colour_record, defaults_of(GetParam())));
}

// F2 picks Normal, "3" the background 2 of palette row 3, "e" the
// foreground 4 of column E; Esc saves.
TEST_P(TavcolorOn, TypicalRunShowsAndSavesTheSameAsTheSimulatedMachine) {
    Scenario s;
    s.machine = GetParam();
    s.program = "TAVCOLOR";
    s.files["tavdata"] = with_records(tavro_settings(), first_colour_record, defaults_of(GetParam()));
    s.keys.snapshot().extended(60).snapshot().text("3").snapshot().text("e").snapshot().word(0x011B);
    Outcome dos = run_in_dosbox(s);
    Outcome sim = run_on_sim(s, program_main);
    expect_same(sim, dos);
    ASSERT_TRUE(dos.ran) << dos.problem;
    EXPECT_EQ(dos.exit_status, 0);
    ASSERT_EQ(dos.screens.size(), 5u);
    const Bytes& after = dos.files["TAVDATA"];
    ASSERT_EQ(after.size(), tavro_settings().size());
    // Normal, records 54-59: foreground 4 on background 2.
    EXPECT_EQ(std::string(after.begin() + 53, after.begin() + 59), "004002");
    // Nothing outside the colour table changed.
    Bytes outside = with_records(after, first_colour_record, defaults_of(GetParam()));
    EXPECT_EQ(outside, with_records(tavro_settings(), first_colour_record, defaults_of(GetParam())));
    if (GetParam() != MachineType::hercules) {
        EXPECT_EQ(std::string(after.begin() + 47, after.begin() + 83), "014001004002015001000003030036048036");
    }
}

INSTANTIATE_TEST_SUITE_P(Machines, TavcolorOn,
                         ::testing::Values(MachineType::svga_s3, MachineType::ega, MachineType::hercules),
                         [](const auto& info) { return std::string(name(info.param)); });

// Root ignores file modes, so DOSBox runs as an unprivileged user: the
// editor opens, and the save at Esc ends with the report; the file stays.
TEST(Tavcolor, ReadOnlySettingsFileEndsWithTheReportAtTheSave) {
    Scenario s;
    s.program = "TAVCOLOR";
    s.files["tavdata"] = with_records(tavro_settings(), first_colour_record, colour_defaults);
    s.read_only.insert("tavdata");
    s.unprivileged = true;
    s.keys.extended(60).text("3e").word(0x011B).snapshot().text(" ");
    Outcome dos = run_in_dosbox(s);
    Outcome sim = run_on_sim(s, program_main);
    expect_same(sim, dos);
    ASSERT_TRUE(dos.ran) << dos.problem;
    EXPECT_EQ(dos.files["TAVDATA"], s.files["tavdata"]);
    ASSERT_EQ(dos.screens.size(), 2u);
    bool reported = false;
    for (int row = 1; row <= 25; ++row)
        reported = reported || row_text(dos.screens[0], row).find("Path/File access error in module TAVCOLOR") == 0;
    EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace dosbox
