// TAVFRESH, the command interpreter and TAVCOLOR on one simulated machine:
// the whole path of a colour reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/common/program.h"
#include "core/tavcolor/editor_loop.h"
#include "core/tavfresh/color_reset.h"
#include "sim_run.h"
#include "tests/support/default_fields.h"
#include "tests/support/texts.h"

namespace {

const char* const tavcolor_file = "C:\\TAVRO\\tavdata";

// Fields of a set table whose attribute bytes agree with its colours, so
// that saving it unchanged writes the same bytes.
const std::string set_table = "002004006000010005011001066006027006";

std::vector<uint8_t> file_with_table(const std::string& table, size_t length = 120) {
    std::vector<uint8_t> f = patterned_file(length, 0x21);
    std::copy(table.begin(), table.end(), f.begin() + 47);
    return f;
}

std::string table_of(const std::vector<uint8_t>& file) {
    if (file.size() < 83) return "";
    return std::string(file.begin() + 47, file.begin() + 83);
}

// TAVFRESH started in `directory`; the interpreter finds "tavcolor" as
// C:\TAVRO\TAVCOLOR.COM, as its PATH would lead it, and runs nothing else.
struct ResetMachine {
    sim::Machine& m;
    std::vector<std::string> commands;  // every command text the interpreter was given

    explicit ResetMachine(const char* directory) : m(sim::fresh()) {
        m.program_path = "C:\\TOOLS\\TAVFRESH.COM";
        m.environment = {"PATH=C:\\TAVRO", "COMSPEC=C:\\COMMAND.COM"};
        m.current_directory = directory;
        m.make_directory(std::string("C:") + directory);
        m.make_directory("C:\\TAVRO");
        m.programs["C:\\COMMAND.COM"] = [this] {
            std::vector<uint8_t> tail = m.execs.back().tail;  // a copy: the next load adds a record
            std::string text(tail.begin() + 1, tail.begin() + 1 + tail[0]);
            commands.push_back(text);
            if (text != " /C tavcolor" || tail.back() != 13) machine::terminate(1);
            machine::shrink_memory();
            const uint8_t no_arguments[] = {0, 13};
            machine::Fcb blank{};
            machine::parse_fcb("", blank);
            machine::exec_program("C:\\TAVRO\\TAVCOLOR.COM", no_arguments, blank, blank);
            machine::terminate(0);
        };
        m.programs["C:\\TAVRO\\TAVCOLOR.COM"] = [] { run_color_editor(); };
    }

    // Status of TAVCOLOR's run, -1 when it did not run.
    int tavcolor_status() const {
        for (const auto& e : m.execs)
            if (e.path == "C:\\TAVRO\\TAVCOLOR.COM") return e.child_status;
        return -1;
    }
};

TEST(ColorResetEndToEnd, InTavcolorsDirectoryTheDefaultsOfTheAdapterReplaceTheTable) {
    struct Case {
        const char* what;
        bool monochrome;
        const char* defaults;
    };
    const Case cases[] = {{"colour adapter", false, color_default_fields},
                          {"monochrome adapter", true, monochrome_default_fields}};
    for (const Case& c : cases) {
        ResetMachine r("\\TAVRO");
        if (c.monochrome) r.m.monochrome();
        const std::vector<uint8_t> before = file_with_table(set_table);
        r.m.write_file(tavcolor_file, before);
        EXPECT_EQ(sim::run(run_color_reset), 0) << c.what;

        EXPECT_EQ(r.commands, std::vector<std::string>{" /C tavcolor"}) << c.what;
        EXPECT_EQ(r.tavcolor_status(), 0) << c.what;
        std::vector<uint8_t> expected = file_with_table(c.defaults);
        EXPECT_EQ(r.m.read_file(tavcolor_file), expected) << c.what << ": every other byte unchanged";
        EXPECT_TRUE(r.m.keys.empty());
    }
}

TEST(ColorResetEndToEnd, AMissingFileInTavcolorsDirectoryEndsUpWithTheDefaults) {
    ResetMachine r("\\TAVRO");
    EXPECT_EQ(sim::run(run_color_reset), 0);
    std::vector<uint8_t> got = r.m.read_file(tavcolor_file);
    ASSERT_EQ(got.size(), 83u);
    EXPECT_EQ(table_of(got), color_default_fields);
}

TEST(ColorResetEndToEnd, ElsewhereTheMarkerGoesThereAndTavcolorOpensItsEditorAsUsual) {
    ResetMachine r("\\WORK");
    const std::vector<uint8_t> before = file_with_table(set_table);
    r.m.write_file(tavcolor_file, before);
    r.m.type("\x1b");  // TAVCOLOR's editor: save and end
    EXPECT_EQ(sim::run(run_color_reset), 0);

    std::vector<uint8_t> marked = r.m.read_file("C:\\WORK\\tavdata");
    ASSERT_EQ(marked.size(), 50u);
    EXPECT_EQ(std::string(marked.begin() + 47, marked.end()), "100");
    EXPECT_EQ(r.tavcolor_status(), 0);
    EXPECT_TRUE(r.m.keys.empty()) << "the editor took the Esc";
    EXPECT_EQ(r.m.read_file(tavcolor_file), before) << "TAVCOLOR's own table is not reset";
}

TEST(ColorResetEndToEnd, WithoutComspecNothingRunsAndTheNextTavcolorResets) {
    for (const char* environment : {"", "comspec=C:\\COMMAND.COM"}) {
        ResetMachine r("\\TAVRO");
        r.m.environment.clear();
        if (*environment != 0) r.m.environment.push_back(environment);
        const std::vector<uint8_t> before = file_with_table(set_table);
        r.m.write_file(tavcolor_file, before);
        EXPECT_EQ(sim::run(run_color_reset), 1) << environment << ": TAVCOLOR did not run";
        EXPECT_TRUE(r.m.execs.empty()) << environment;
        EXPECT_EQ(r.m.undone, undone::no_interpreter) << environment;
        std::vector<uint8_t> marked = before;
        marked[47] = '1';
        marked[48] = marked[49] = '0';
        EXPECT_EQ(r.m.read_file(tavcolor_file), marked) << environment;

        r.m.program_path = "C:\\TAVRO\\TAVCOLOR.COM";
        EXPECT_EQ(sim::run(run_color_editor), 0);
        EXPECT_EQ(r.m.read_file(tavcolor_file), file_with_table(color_default_fields)) << environment;
    }
}

TEST(ColorResetEndToEnd, ATavcolorThatFailsShowsOnlyWhereTheInterpreterPassesItsCodeOn) {
    struct Case {
        const char* what;
        bool passes_code_on;
        int status;
    };
    // COMMAND.COM of MS-DOS ends with 0 whatever became of its command.
    const Case cases[] = {{"an interpreter that passes the code on", true, 1},
                          {"an interpreter that ends with 0 whatever", false, 0}};
    for (const Case& c : cases) {
        ResetMachine r("\\TAVRO");
        r.m.stdout_console = false;  // TAVCOLOR's report needs no key then
        const std::vector<uint8_t> before = file_with_table(set_table);
        r.m.write_file(tavcolor_file, before);
        r.m.type("\x1b");
        // The marker reaches the file; TAVCOLOR's own opening fails.
        r.m.faults.push_back({sim::Op::open, machine::dos_error::access_denied, machine::critical::none, 1});
        const bool passes = c.passes_code_on;
        r.m.programs["C:\\COMMAND.COM"] = [&r, passes] {
            const uint8_t no_arguments[] = {0, 13};
            machine::Fcb blank{};
            machine::parse_fcb("", blank);
            machine::exec_program("C:\\TAVRO\\TAVCOLOR.COM", no_arguments, blank, blank);
            machine::terminate(passes ? static_cast<uint8_t>(machine::child_return_code()) : 0);
        };
        EXPECT_EQ(sim::run(run_color_reset), c.status) << c.what;
        EXPECT_EQ(r.tavcolor_status(), 1) << c.what;
        // TAVCOLOR's error report, then TAVFRESH's own bit where it saw the code.
        EXPECT_EQ(r.m.undone, undone::file_operation | (c.status == 0 ? 0 : undone::interpreter_failed)) << c.what;
        EXPECT_EQ(table_of(r.m.read_file(tavcolor_file)), "100" + set_table.substr(3)) << c.what << ": not reset";
    }
}

TEST(ColorResetEndToEnd, AReadOnlyFileStaysAsItWasWhileTheInterpreterStillRuns) {
    ResetMachine r("\\TAVRO");
    r.m.stdout_console = false;  // TAVCOLOR's report needs no key then
    const std::vector<uint8_t> before = file_with_table(set_table);
    r.m.write_file(tavcolor_file, before);
    r.m.read_only.insert("C:\\TAVRO\\TAVDATA");
    r.m.type("\x1b");
    EXPECT_EQ(sim::run(run_color_reset), 1) << "no reset happened";
    EXPECT_EQ(r.commands, std::vector<std::string>{" /C tavcolor"});
    EXPECT_EQ(r.m.read_file(tavcolor_file), before);
    // TAVCOLOR found the table set, opened its editor and failed only at the save.
    EXPECT_EQ(r.tavcolor_status(), 1);
    EXPECT_NE(r.m.stdout_data.find(texts::report(texts::path_file_access_error, "TAVCOLOR")), std::string::npos)
        << r.m.stdout_data;
}

}  // namespace
