// DOSTEST (tests/dos_tools/dostest.cpp) in DOSBox and on the simulated machine:
// the DOS machine layer against the simulated one, before and beside the
// real programs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "expect_same.h"
#include "runners.h"
#include "tests/support/texts.h"

void program_main();

namespace dosbox {
namespace {

class DosTest : public ::testing::TestWithParam<MachineType> {};

TEST_P(DosTest, KeysScreensAndRecordsMatchTheSimulatedMachine) {
    Scenario s;
    s.machine = GetParam();
    s.program = "DOSTEST";
    s.files["tavdata"] = tavro_settings();
    s.keys = "<Snapshot>a<Snapshot><F2><F11><Snapshot>v<Snapshot>s<Snapshot><Esc>";
    Outcome dos = run_in_dosbox(s);
    Outcome sim = run_on_sim(s, program_main);
    expect_same(sim, dos);
    ASSERT_TRUE(dos.ran) << dos.problem;
    ASSERT_EQ(dos.screens.size(), 6u);
    bool mono = facts_of(GetParam()).monochrome;
    EXPECT_EQ(row_text(dos.screens[0], 1).substr(0, 18), mono ? "Monochrome adapter" : "Colour adapter    ");
    EXPECT_EQ(row_text(dos.screens[0], 3).substr(0, 26), "Records 48-50: 86 87 88   ");
    EXPECT_EQ(row_text(dos.screens[2], 6).substr(0, 9), "Key 0 60 ");
    EXPECT_EQ(row_text(dos.screens[2], 7).substr(0, 10), "Key 0 133 ");  // F11
    // Records 19-23 hold the last byte of the first five keys; nothing else moved.
    Bytes expected = tavro_settings();
    const uint8_t keys[5] = {'a', 60, 133, 'v', 's'};
    for (int i = 0; i < 5; ++i) expected[18 + i] = keys[i];
    EXPECT_EQ(dos.files["TAVDATA"], expected);
    EXPECT_EQ(dos.exit_status, 0);
}

INSTANTIATE_TEST_SUITE_P(Machines, DosTest, ::testing::ValuesIn(all_machine_types),
                         [](const auto& info) { return std::string(name(info.param)); });

TEST(DosTestReport, IllegalCursorMoveEndsWithTheReportAfterAKey) {
    Scenario s;
    s.program = "DOSTEST";
    s.files["tavdata"] = tavro_settings();
    s.keys = "x<Snapshot>q";
    Outcome dos = run_in_dosbox(s);
    Outcome sim = run_on_sim(s, program_main);
    expect_same(sim, dos);
    ASSERT_TRUE(dos.ran) << dos.problem;
    ASSERT_EQ(dos.screens.size(), 2u);
    EXPECT_EQ(row_text(dos.screens[0], 7).substr(0, 65),
              texts::report(texts::illegal_function_call, "DOSTEST ", "0002:0020") + "    ");
    EXPECT_EQ(row_text(dos.screens[0], 9).substr(0, 31), texts::hit_any_key);
    EXPECT_EQ(dos.exit_status, 1);
    EXPECT_EQ(dos.files["TAVDATA"], tavro_settings());
}

TEST(DosTestReport, ReadOnlySettingsFileFailsAtTheFirstWriteAndStaysAsItWas) {
    Scenario s;
    s.program = "DOSTEST";
    s.files["tavdata"] = tavro_settings();
    s.read_only.insert("tavdata");
    s.unprivileged = true;
    s.keys = "a<Esc><Snapshot>q";
    Outcome dos = run_in_dosbox(s);
    Outcome sim = run_on_sim(s, program_main);
    expect_same(sim, dos);
    ASSERT_TRUE(dos.ran) << dos.problem;
    ASSERT_GE(dos.screens.size(), 1u);
    EXPECT_EQ(row_text(dos.screens[0], 8).substr(0, 22), texts::path_file_access_error);
    EXPECT_EQ(dos.files["TAVDATA"], tavro_settings());
    EXPECT_EQ(dos.exit_status, 1);
}

// The clock's single-precision seconds, computed by the DOS program with
// its integer-only float operations, against the host's.
TEST(DosTestClock, SecondsSinceMidnightMatchTheHostBitForBit) {
    Scenario s;
    s.program = "DOSTEST";
    s.files["tavdata"] = tavro_settings();
    s.keys = "t<Snapshot><Esc>";
    Outcome dos = run_in_dosbox(s);
    ASSERT_TRUE(dos.ran) << dos.problem;
    ASSERT_EQ(dos.screens.size(), 2u);
    std::string line = row_text(dos.screens[0], 6);
    unsigned hour = 0, minute = 0, second = 0, hundredths = 0, shown = 0, shown_sum = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "Clock %u %u %u %u %8X sum %8X", &hour, &minute, &second, &hundredths, &shown,
                          &shown_sum),
              6)
        << line;
    float expected = static_cast<float>(((hour * 60 + minute) * 60 + second) * 100 + hundredths) / 100.0f;
    uint32_t expected_bits;
    std::memcpy(&expected_bits, &expected, sizeof expected_bits);
    EXPECT_EQ(shown, expected_bits) << line;
    uint32_t sum = 0;
    for (uint32_t k = 0; k < 10000; ++k) {
        float f = static_cast<float>(static_cast<int32_t>((k * 86399u + 99u) % 8640000u)) / 100.0f;
        uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        sum = sum * 31u + b;
    }
    EXPECT_EQ(shown_sum, sum) << line;
}

}  // namespace
}  // namespace dosbox
