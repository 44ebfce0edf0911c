// TAVROKEY in DOSBox and on the simulated machine.
#include <gtest/gtest.h>

#include "expect_same.h"
#include "runners.h"
#include "tests/support/texts.h"
#include "tests/support/three_programs.h"

namespace dosbox {
namespace {

void (*const tavrokey)() = setup_of(Program::tavrokey).entry;

struct KeyCase {
    const char* label;
    const char* keys;   // a key script
    std::string field;  // records 19-23 afterwards
    friend std::ostream& operator<<(std::ostream& out, const KeyCase& c) { return out << c.label; }
};

class TavrokeyKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TavrokeyKeys, StoresTheAltCodeAndNameAndShowsTheSameScreens) {
    Scenario s;
    s.program = "TAVROKEY";
    s.files["tavdata"] = with_records(tavro_settings(), 19,
                                      std::string("\x1E"
                                                  "A   ",
                                                  5));
    s.keys = GetParam().keys;
    Outcome dos = run_in_dosbox(s);
    Outcome sim = run_on_sim(s, tavrokey);
    expect_same(sim, dos);
    ASSERT_TRUE(dos.ran) << dos.problem;
    EXPECT_EQ(dos.exit_status, 0);
    EXPECT_EQ(dos.files["TAVDATA"], with_records(tavro_settings(), 19, GetParam().field));
}

INSTANTIATE_TEST_SUITE_P(Keys, TavrokeyKeys,
                         ::testing::Values(
                             // Keys that are not accepted come first: Esc, a punctuation mark, F11.
                             KeyCase{"q", "<Snapshot><Esc>!<F11>q", std::string("\x10Q   ", 5)},
                             KeyCase{"F10", "<Snapshot><F10>",
                                     std::string("\x71"
                                                 "F10 ",
                                                 5)}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Tavrokey, MonochromeAdapterShowsTheSameScreens) {
    Scenario s;
    s.machine = MachineType::hercules;
    s.program = "TAVROKEY";
    s.files["tavdata"] = tavro_settings();
    s.keys = "<Snapshot>7";
    Outcome dos = run_in_dosbox(s);
    Outcome sim = run_on_sim(s, tavrokey);
    expect_same(sim, dos);
    EXPECT_EQ(dos.files["TAVDATA"], with_records(tavro_settings(), 19,
                                                 std::string("\x7E"
                                                             "7   ",
                                                             5)));
}

// DOS 2.11 on a CGA: the write of the new key meets a write fault (raised
// by TAVTEST, since DOSBox raises none), which the handler takes back to
// the program itself; the report is "Device fault", the file stays as it
// was, and the screens are the simulated machine's.
TEST(Tavrokey, AWriteFaultUnderDos2OnACgaEndsInTheReport) {
    Scenario s;
    s.machine = MachineType::cga;
    s.dos_version = "2 11";
    s.write_hard_error = 0x0A;  // write fault
    s.program = "TAVROKEY";
    s.files["tavdata"] = tavro_settings();
    s.keys = "q<Snapshot> ";
    Outcome dos = run_in_dosbox(s);
    Outcome sim = run_on_sim(s, tavrokey);
    expect_same(sim, dos);
    ASSERT_TRUE(dos.ran) << dos.problem;
    EXPECT_EQ(dos.hard_error_answer, 255);
    EXPECT_EQ(dos.files["TAVDATA"], tavro_settings());
    ASSERT_EQ(dos.screens.size(), 2u);
    bool reported = false;
    for (int row = 1; row <= 25; ++row)
        reported =
            reported || row_text(dos.screens[0], row).rfind(texts::report(texts::device_fault, "TAVROKEY"), 0) == 0;
    EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace dosbox
