// The start code of the three DOS programs in DOSBox, before the core runs:
// the processor test passes every processor DOSBox offers and refuses an
// older one; too little memory ends a program before it touches anything;
// "/?" gets the program's line about itself.
#include <gtest/gtest.h>

#include <algorithm>

#include "expect_same.h"
#include "runners.h"
#include "tests/support/default_fields.h"
#include "tests/support/texts.h"

namespace dosbox {
namespace {

// A run of each program that ends normally, and what it leaves in tavdata.
struct NormalRun {
    const char* program;
    const char* keys;
    size_t first_record;
    std::string written;
};

const NormalRun normal_runs[] = {
    // A table that is not set: TAVCOLOR writes the defaults and ends.
    {"TAVCOLOR", "", 48, color_default_fields},
    {"TAVROKEY", "q", 19, std::string("\x10Q   ", 5)},
    // TAVFRESH writes the marker; TAVCOLOR, run by COMMAND.COM, the defaults.
    {"TAVFRESH", "", 48, color_default_fields},
};

std::ostream& operator<<(std::ostream& out, const NormalRun& run) {
    return out << run.program;
}

// A screen row that holds `text` and blanks.
std::string as_row(const std::string& text) {
    return text + std::string(80 - text.size(), ' ');
}

Scenario normal_scenario(const NormalRun& run) {
    Scenario s;
    s.program = run.program;
    if (s.program == "TAVFRESH") s.extra = {"TAVCOLOR"};
    s.files["tavdata"] = s.program == "TAVCOLOR" ? with_records(tavro_settings(), 48, "100") : tavro_settings();
    s.keys = run.keys;
    return s;
}

void expect_normal_end(const NormalRun& run, const Outcome& dos) {
    ASSERT_TRUE(dos.ran) << dos.problem;
    EXPECT_EQ(dos.exit_status, 0);
    EXPECT_EQ(dos.files.at("TAVDATA"), with_records(tavro_settings(), run.first_record, run.written));
}

// The processors DOSBox emulates, all of them 80386 or later.
const char* const processors[] = {"386", "386_slow", "386_prefetch", "486_slow", "pentium_slow"};

class ProgramOnProcessor : public ::testing::TestWithParam<std::tuple<NormalRun, const char*>> {};

TEST_P(ProgramOnProcessor, PassesTheProcessorTestAndRuns) {
    const auto& [run, processor] = GetParam();
    Scenario s = normal_scenario(run);
    s.cputype = processor;
    expect_normal_end(run, run_in_dosbox(s));
}

INSTANTIATE_TEST_SUITE_P(Processors, ProgramOnProcessor,
                         ::testing::Combine(::testing::ValuesIn(normal_runs), ::testing::ValuesIn(processors)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).program) + "_" + std::get<1>(info.param);
                         });

// No processor DOSBox offers is older than the 80386, so the processor
// test's verdict is forced instead: its conditional jump to the refusal
// (after the FLAGS test of the 8086 and of the 80286) becomes a plain one.
struct OlderProcessor {
    const char* name;
    Bytes verdict;  // the instruction before the jump and the jump's opcode
};

std::ostream& operator<<(std::ostream& out, const OlderProcessor& older) {
    return out << older.name;
}

const OlderProcessor older_processors[] = {
    // cmp ax, 0F000h; je: bits 12-15 cannot be cleared.
    {"8086", {0x3D, 0x00, 0xF0, 0x74}},
    // test ax, 7000h; jz: bits 12-14 cannot be set.
    {"80286", {0xA9, 0x00, 0x70, 0x74}},
};

constexpr uint8_t short_jump = 0xEB;
// The start code lies at the image's start (offset 100h).
constexpr long start_code_bytes = 0x40;

class ProgramOnOlderProcessor : public ::testing::TestWithParam<std::tuple<NormalRun, OlderProcessor>> {};

TEST_P(ProgramOnOlderProcessor, WritesOneLineAndEndsWithStatusOneTouchingNoFile) {
    const auto& [run, older] = GetParam();
    Bytes image = built_program(run.program);
    auto end = image.begin() + std::min<long>(start_code_bytes, static_cast<long>(image.size()));
    auto at = std::search(image.begin(), end, older.verdict.begin(), older.verdict.end());
    ASSERT_NE(at, end) << "the processor test's verdict is not in the start code of " << run.program;
    *(at + static_cast<long>(older.verdict.size()) - 1) = short_jump;

    Scenario s = normal_scenario(run);
    s.extra.clear();
    s.files[std::string(run.program) + ".COM"] = image;
    Bytes before = s.files["tavdata"];
    Outcome dos = run_in_dosbox(s);
    ASSERT_TRUE(dos.ran) << dos.problem;
    EXPECT_EQ(dos.exit_status, 1);
    ASSERT_FALSE(dos.screens.empty());
    EXPECT_EQ(row_text(dos.screens.back(), 1),
              as_row(std::string(run.program) + " needs an 80386 or later processor."));
    EXPECT_EQ(row_text(dos.screens.back(), 2), as_row(""));
    EXPECT_EQ(dos.files.at("TAVDATA"), before);
}

INSTANTIATE_TEST_SUITE_P(Verdicts, ProgramOnOlderProcessor,
                         ::testing::Combine(::testing::ValuesIn(normal_runs), ::testing::ValuesIn(older_processors)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).program) + "_" + std::get<1>(info.param).name;
                         });

// Memory: the programs need their image and their stack, nothing else.
// TAVTEST leaves a block of the given size, out of which DOS also takes
// the program's copy of the environment.
constexpr uint16_t psp_paragraphs = 0x10;
constexpr uint16_t room_for_the_environment = 64;

uint16_t image_paragraphs(const std::string& program) {
    return static_cast<uint16_t>(psp_paragraphs + (built_program(program).size() + 15) / 16);
}

// What the start code asks for: the program's segment up to the top of its
// stack (the 386 programs' own stack, the 8086 programs' interpreter's).
uint16_t needed_paragraphs(const std::string& program) {
    return static_cast<uint16_t>((linked_value(program, "__stack_top") + 15) / 16);
}

class ProgramInLittleMemory : public ::testing::TestWithParam<NormalRun> {};

TEST_P(ProgramInLittleMemory, EndsWithStatusOneBeforeTouchingAnything) {
    const NormalRun& run = GetParam();
    uint16_t needed = needed_paragraphs(run.program);
    ASSERT_GT(needed, image_paragraphs(run.program)) << "no __stack_top in the link map of " << run.program;
    // Room to load the image and more, but not the stack; then one
    // paragraph short of what the start code asks for.
    for (uint16_t left : {static_cast<uint16_t>(image_paragraphs(run.program) + room_for_the_environment),
                          static_cast<uint16_t>(needed - 1)}) {
        Scenario s = normal_scenario(run);
        s.free_paragraphs = left;
        Bytes before = s.files["tavdata"];
        Outcome dos = run_in_dosbox(s);
        ASSERT_TRUE(dos.ran) << dos.problem;
        EXPECT_EQ(dos.exit_status, 1) << left << " paragraphs";
        ASSERT_FALSE(dos.screens.empty());
        // TAVFRESH reports no failure; the others write the short line.
        std::string line = s.program == "TAVFRESH" ? "" : texts::not_enough_memory;
        EXPECT_EQ(row_text(dos.screens.back(), 1), as_row(line)) << left;
        EXPECT_EQ(dos.files.at("TAVDATA"), before) << left << " paragraphs";
    }
}

// TAVCOLOR and TAVROKEY run in their image and stack alone. (TAVFRESH's
// child would need memory beyond that.)
TEST(ProgramInItsOwnMemory, RunsWithItsImageAndStack) {
    for (const NormalRun& run : {normal_runs[0], normal_runs[1]}) {
        SCOPED_TRACE(run.program);
        uint16_t needed = needed_paragraphs(run.program);
        ASSERT_GT(needed, image_paragraphs(run.program)) << "no __stack_top in the link map";
        Scenario s = normal_scenario(run);
        s.free_paragraphs = static_cast<uint16_t>(needed + room_for_the_environment);
        expect_normal_end(run, run_in_dosbox(s));
    }
}

// "/?" anywhere in the command tail: the program's one line about itself
// and status 0, before anything else; any other tail is ignored.
TEST(ProgramAskedAboutItself, WritesItsLineAndEndsWithStatusZeroTouchingNoFile) {
    struct Case {
        const NormalRun& run;
        const char* tail;
        const char* line;
    };
    const Case cases[] = {
        {normal_runs[0], "/?", "TAVCOLOR edits the colours of TAVRO's four types of text."},
        {normal_runs[1], "x /? y", "TAVROKEY shows and stores TAVRO's trigger key."},
        {normal_runs[2], "//?", "TAVFRESH restores TAVRO's default colours."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        Scenario s = normal_scenario(c.run);
        s.tail = c.tail;
        Bytes before = s.files["tavdata"];
        Outcome dos = run_in_dosbox(s);
        ASSERT_TRUE(dos.ran) << dos.problem;
        EXPECT_EQ(dos.exit_status, 0);
        ASSERT_FALSE(dos.screens.empty());
        EXPECT_EQ(row_text(dos.screens.back(), 1), as_row(c.line));
        EXPECT_EQ(row_text(dos.screens.back(), 2), as_row(""));
        EXPECT_EQ(dos.files.at("TAVDATA"), before);
    }
    // A "/" with anything but "?" behind it, or a "?" alone, is no question.
    for (const char* tail : {"/ ?", "?", "/"}) {
        SCOPED_TRACE(tail);
        Scenario s = normal_scenario(normal_runs[1]);
        s.tail = tail;
        expect_normal_end(normal_runs[1], run_in_dosbox(s));
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramInLittleMemory, ::testing::ValuesIn(normal_runs),
                         [](const auto& info) { return std::string(info.param.program); });

}  // namespace
}  // namespace dosbox
