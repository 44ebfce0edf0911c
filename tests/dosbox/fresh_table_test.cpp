// TAVCOLOR on a colour table that was never written, in DOSBox and on the
// simulated machine: records 48-83 without a digit open the editor with
// the adapter's defaults, which Esc writes; one digit and the records are
// read as ever.
#include <gtest/gtest.h>

#include "expect_same.h"
#include "runners.h"
#include "tests/support/three_programs.h"

namespace dosbox {
namespace {

constexpr size_t first_colour_record = 48;
void (*const tavcolor)() = setup_of(Program::tavcolor).entry;

struct FreshCase {
    const char* name;
    bool file;           // false: no tavdata at all
    Bytes bytes;         // the file's bytes
    const char* fields;  // records 48-83 after Esc; null: the adapter's defaults
};

Bytes first_bytes_of_tavro_settings(size_t count) {
    Bytes all = tavro_settings();
    return Bytes(all.begin(), all.begin() + static_cast<long>(count));
}

const FreshCase fresh_cases[] = {
    {"NewFile", false, {}, nullptr},
    {"NineteenBytes", true, first_bytes_of_tavro_settings(19), nullptr},
    {"OneDigit", true, with_records(Bytes(83, ' '), 83, "7"), "000000000000000000000000000000000000"},
};

struct Param {
    MachineType machine;
    const FreshCase* fresh;
};

class FreshTableOn : public ::testing::TestWithParam<Param> {};

// The label bar of `type` (row 24) in a snapshot.
uint8_t bar(const Screen& screen, int type) {
    return screen[((24 - 1) * 80 + (20 * type - 16 - 1)) * 2 + 1];
}

TEST_P(FreshTableOn, OpensTheEditorWithWhatTheRecordsHold) {
    const FreshCase& c = *GetParam().fresh;
    Scenario s;
    s.machine = GetParam().machine;
    s.program = "TAVCOLOR";
    if (c.file) s.files["tavdata"] = c.bytes;
    s.keys = "<Snapshot><Esc>";
    Outcome dos = run_in_dosbox(s);
    Outcome sim = run_on_sim(s, tavcolor);
    expect_same(sim, dos);
    ASSERT_TRUE(dos.ran) << dos.problem;
    EXPECT_EQ(dos.exit_status, 0);
    std::string fields = c.fields != nullptr ? c.fields : default_fields(s.machine);
    ASSERT_EQ(dos.screens.size(), 2u);
    for (int type = 1; type <= 4; ++type) {
        int foreground = std::stoi(fields.substr(static_cast<size_t>(6 * (type - 1)), 3));
        int background = std::stoi(fields.substr(static_cast<size_t>(6 * (type - 1) + 3), 3));
        EXPECT_EQ(bar(dos.screens[0], type), background * 16 + foreground) << "the bar of type " << type;
    }
    const Bytes& after = dos.files["TAVDATA"];
    ASSERT_GE(after.size(), 83u);
    EXPECT_EQ(std::string(after.begin() + 47, after.begin() + 83), fields);
    for (size_t i = 0; i < c.bytes.size() && i < 47; ++i) EXPECT_EQ(after[i], c.bytes[i]) << "record " << i + 1;
}

std::vector<Param> all_params() {
    std::vector<Param> params;
    for (MachineType type : all_machine_types)
        for (const FreshCase& c : fresh_cases) params.push_back({type, &c});
    return params;
}

INSTANTIATE_TEST_SUITE_P(Machines, FreshTableOn, ::testing::ValuesIn(all_params()), [](const auto& info) {
    return std::string(name(info.param.machine)) + "_" + info.param.fresh->name;
});

}  // namespace
}  // namespace dosbox
