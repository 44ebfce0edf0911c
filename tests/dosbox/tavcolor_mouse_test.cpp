// TAVCOLOR with a mouse in DOSBox and on the simulated machine: TAVTEST's
// INT 33h hook gives the script's mouse steps as a driver would, the screens
// at each wait and the file match the simulated machine's byte for byte,
// and the file is the one the keys the clicks stand for give. Without a
// driver, or with the vector of 0 that DOS 2 leaves, the clicks are lost
// and the keys alone do what they always do.
#include <gtest/gtest.h>

#include "expect_same.h"
#include "runners.h"
#include "tests/support/three_programs.h"

namespace dosbox {
namespace {

constexpr size_t first_colour_record = 48;
void (*const tavcolor)() = setup_of(Program::tavcolor).entry;

struct MouseCase {
    const char* what;
    MouseDriver mouse;
    std::string clicks;  // with the mouse, snapshots at the waits
    std::string keys;    // the same answers by the keys alone
};

// Cells in the BIOS's rows and columns: the labels on row 23, the palette
// on rows 13-20, cell (r, c) on columns 5c+1 to 5c+5.
const MouseCase mouse_cases[] = {
    {"a_type_s_bar", MouseDriver::driver, "<Snapshot><Click 23 20><Snapshot>3e<Snapshot><Esc>", "<F2>3e<Esc>"},
    {"a_corner_cell", MouseDriver::driver, "<F4><Snapshot><Click 20 79><Snapshot><Esc>", "<F4>8p<Esc>"},
    {"between_two_cells", MouseDriver::driver, "<F2>4<Snapshot><Click 16 26><Snapshot><Esc>", "<F2>4f<Esc>"},
    {"outside_the_grid", MouseDriver::driver, "<F2><Click 12 3><Snapshot>3<Move 13 3>e<Snapshot><Esc>", "<F2>3e<Esc>"},
    {"no_driver", MouseDriver::none, "<Click 23 0><Snapshot><F2><Click 13 3><Snapshot>3e<Snapshot><Esc>",
     "<F2>3e<Esc>"},
    {"a_vector_of_0", MouseDriver::vector_zero, "<Click 23 0><F2><Click 13 3><Snapshot>3e<Snapshot><Esc>",
     "<F2>3e<Esc>"},
};

struct MouseRun {
    MachineType machine;
    MouseCase what;
};

void PrintTo(const MouseRun& run, std::ostream* out) {
    *out << name(run.machine) << ": " << run.what.clicks;
}

std::vector<MouseRun> mouse_runs() {
    std::vector<MouseRun> runs;
    for (MachineType machine : {MachineType::svga_s3, MachineType::hercules})
        for (const MouseCase& c : mouse_cases) runs.push_back({machine, c});
    return runs;
}

Scenario scenario(const MouseRun& run, const std::string& keys) {
    Scenario s;
    s.machine = run.machine;
    s.program = "TAVCOLOR";
    s.mouse = run.what.mouse;
    s.files["tavdata"] = with_records(tavro_settings(), first_colour_record, default_fields(run.machine));
    s.keys = keys;
    return s;
}

class TavcolorMouse : public ::testing::TestWithParam<MouseRun> {};

TEST_P(TavcolorMouse, ShowsAndSavesTheSameAsTheSimulatedMachineAndTheKeys) {
    const MouseRun& run = GetParam();
    Scenario s = scenario(run, run.what.clicks);
    Outcome dos = run_in_dosbox(s);
    Outcome sim = run_on_sim(s, tavcolor);
    expect_same(sim, dos);
    ASSERT_TRUE(dos.ran) << dos.problem;
    EXPECT_EQ(dos.exit_status, 0);
    Outcome by_keys = run_on_sim(scenario(run, run.what.keys), tavcolor);
    ASSERT_TRUE(by_keys.ran) << by_keys.problem;
    EXPECT_EQ(dos.files, by_keys.files);
    EXPECT_NE(dos.files["TAVDATA"], s.files["tavdata"]) << "the answers changed a colour";
}

INSTANTIATE_TEST_SUITE_P(Clicks, TavcolorMouse, ::testing::ValuesIn(mouse_runs()), [](const auto& info) {
    return std::string(name(info.param.machine)) + "_" + info.param.what.what;
});

}  // namespace
}  // namespace dosbox
