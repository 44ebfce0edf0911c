// TAVFRESH in DOSBox: the reset marker, then DOSBox's own Z:\COMMAND.COM
// (COMSPEC) runs "tavcolor", which finds the marker and writes the
// defaults of the adapter. The simulated side of this lies in the unit
// tests (color_reset_end_to_end_test.cpp), whose command interpreter is
// the test's own.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "expect_same.h"
#include "runners.h"

namespace dosbox {
namespace {

class TavfreshOn : public ::testing::TestWithParam<MachineType> {};

TEST_P(TavfreshOn, CommandInterpreterRunsTavcolorWhichWritesTheDefaults) {
    Scenario s;
    s.machine = GetParam();
    s.program = "TAVFRESH";
    s.extra = {"TAVCOLOR"};
    // A table that is set, and not the defaults of any adapter.
    std::string own = "004002004002004002004002036036036036";
    s.files["tavdata"] = with_records(tavro_settings(), 48, own);
    Outcome dos = run_in_dosbox(s);
    ASSERT_TRUE(dos.ran) << dos.problem;
    EXPECT_EQ(dos.exit_status, 0);
    EXPECT_EQ(dos.files["TAVDATA"], with_records(tavro_settings(), 48, default_fields(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Machines, TavfreshOn, ::testing::ValuesIn(all_machine_types),
                         [](const auto& info) { return std::string(name(info.param)); });

// A missing file is made with the marker; TAVCOLOR then fills the table.
TEST(Tavfresh, MissingSettingsFileEndsWithTheDefaults) {
    Scenario s;
    s.program = "TAVFRESH";
    s.extra = {"TAVCOLOR"};
    Outcome dos = run_in_dosbox(s);
    ASSERT_TRUE(dos.ran) << dos.problem;
    ASSERT_EQ(dos.files.count("TAVDATA"), 1u);
    const Bytes& made = dos.files["TAVDATA"];
    ASSERT_EQ(made.size(), 83u);
    EXPECT_EQ(std::string(made.begin() + 47, made.end()), color_default_fields);
}

// The marker must reach the file before the child opens it, although
// TAVFRESH still holds its own handle: DOSTEST, standing in for TAVCOLOR,
// shows records 48-50 as the child reads them.
TEST(Tavfresh, ChildReadsTheMarkerWhileTavfreshHoldsTheFile) {
    Scenario s;
    s.program = "TAVFRESH";
    s.stand_ins = {{"DOSTEST", "TAVCOLOR"}};
    s.files["tavdata"] = tavro_settings();
    s.keys = "<Esc>";
    Outcome dos = run_in_dosbox(s);
    ASSERT_TRUE(dos.ran) << dos.problem;
    ASSERT_EQ(dos.screens.size(), 1u);
    EXPECT_EQ(row_text(dos.screens[0], 3).substr(0, 24), "Records 48-50: 49 48 48 ");
    EXPECT_EQ(dos.files["TAVDATA"], with_records(with_records(tavro_settings(), 48, "100"), 19, "\x1B----"));
}

// The interpreter's return code (INT 21h AH=4Dh) decides TAVFRESH's status.
// DOSBox's own COMMAND.COM ends with 0 whatever became of its command, a
// TAVCOLOR that failed (DOSTEST in its place ends through the error report
// with 1) or one it did not find; DOSTEST as the interpreter itself passes
// its own end on.
TEST(TavfreshInterpreter, ItsReturnCodeIsTavfreshsStatus) {
    struct Case {
        const char* what;
        std::string comspec;
        std::map<std::string, std::string> stand_ins;
        std::string keys;
        int status;
    };
    const Case cases[] = {
        {"DOSBox's shell, a TAVCOLOR that fails", "Z:\\COMMAND.COM", {{"DOSTEST", "TAVCOLOR"}}, "x<Snapshot>q", 0},
        {"DOSBox's shell, no TAVCOLOR", "Z:\\COMMAND.COM", {}, "", 0},
        {"an interpreter that ends with 1", "C:\\DOSTEST.COM", {{"DOSTEST", "DOSTEST"}}, "x<Snapshot>q", 1},
        {"an interpreter that ends with 0", "C:\\DOSTEST.COM", {{"DOSTEST", "DOSTEST"}}, "<Esc>", 0},
    };
    for (const Case& c : cases) {
        Scenario s;
        s.program = "TAVFRESH";
        s.comspec = c.comspec;
        s.stand_ins = c.stand_ins;
        s.files["tavdata"] = tavro_settings();
        s.keys = c.keys;
        Outcome dos = run_in_dosbox(s);
        ASSERT_TRUE(dos.ran) << c.what << ": " << dos.problem;
        EXPECT_EQ(dos.exit_status, c.status) << c.what;
        EXPECT_EQ(dos.files["TAVDATA"].size(), tavro_settings().size()) << c.what;
    }
}

// TAVFRESH leaves hard errors to DOS's own question: while it runs, the
// INT 24h vector stays that of TAVTEST, which started it. VECTORS, standing
// in for TAVCOLOR, writes the vector it was handed and its ancestors: the
// command interpreter, TAVFRESH, TAVTEST.
TEST(Tavfresh, LeavesTheHardErrorVectorAsItFoundIt) {
    Scenario s;
    s.program = "TAVFRESH";
    s.stand_ins = {{"VECTORS", "TAVCOLOR"}};
    s.files["tavdata"] = tavro_settings();
    Outcome dos = run_in_dosbox(s);
    ASSERT_TRUE(dos.ran) << dos.problem;
    const Bytes& v = dos.files["VECTORS.BIN"];
    ASSERT_EQ(v.size(), 14u);
    auto word = [&](size_t i) { return static_cast<uint16_t>(v[2 * i] | v[2 * i + 1] << 8); };
    uint16_t handler_segment = word(2), tavfresh = word(4), tavtest = word(5);
    EXPECT_NE(handler_segment, tavfresh);
    EXPECT_EQ(handler_segment, tavtest);
}

}  // namespace
}  // namespace dosbox
