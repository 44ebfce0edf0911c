// A disk whose kernel takes every write into its buffers and meets the
// write-protected medium only when the buffers go out, at the file's commit
// or close: the write itself succeeds. Each program must still end with
// its report and status 1, the file as it was, and nothing left open;
// TAVFRESH starts nothing. Under DOS 2, whose hard errors the programs'
// handler unwinds, the commit and the close after it are two hard errors
// in a row, and the second must find the handler as the first did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/common/program.h"
#include "editor_run.h"
#include "tests/support/texts.h"
#include "tests/support/three_programs.h"

namespace {

struct Case {
    Program program;
    const char* keys;
    std::string output;  // the report on standard output, which is no console
    int hard_errors;     // met at the commit and the closes
};

const Case cases[] = {
    {Program::tavcolor, "<F1>2p<Esc>",
     "\r\n" + texts::report(texts::permission_denied, "TAVCOLOR", "0001:0060") + "\r\n", 2},
    {Program::tavrokey, "a", "\r\n" + texts::report(texts::permission_denied, "TAVROKEY", "0001:0060") + "\r\n", 2},
    // Its close is its commit; it reports nothing on DOS.
    {Program::tavfresh, "", "", 1},
};

const machine::DosVersion versions[] = {{5, 0}, {3, 30}, {3, 20}, {2, 11}};

TEST(DeferredWriteFault, EachProgramReportsTheFaultOfItsCommitOrCloseAndEndsWithOne) {
    for (const Case& c : cases) {
        for (machine::DosVersion version : versions) {
            const ProgramSetup& p = setup_of(c.program);
            std::string where =
                std::string(p.name) + " on DOS " + std::to_string(version.major) + "." + std::to_string(version.minor);
            sim::Machine& m = fresh_machine();
            m.version = version;
            m.stdout_console = false;
            bool interpreter_ran = false;
            place_program(m, p, &interpreter_ran);
            // Before DOS 3 the editors know no directory of their own and
            // take the current directory's file.
            m.current_directory = p.file.substr(2, p.file.rfind('\\') - 2);
            const std::vector<uint8_t> before = settings_with(color_default_fields);
            m.write_file(p.file, before);
            m.deferred_write_fault = machine::critical::write_protected;
            type_keys(m, c.keys);

            EXPECT_EQ(sim::run(p.entry), 1) << where;
            EXPECT_EQ(m.stdout_data, c.output) << where;
            EXPECT_EQ(m.read_file(p.file), before) << where << ": nothing reached the disk";
            EXPECT_EQ(m.handles_open_at_end, 0) << where;
            EXPECT_FALSE(interpreter_ran) << where << ": nothing is started on a file that did not keep the marker";
            if (c.program == Program::tavfresh) {
                EXPECT_EQ(m.undone, undone::reset_marker | undone::marker_not_kept) << where;
            }
            // DOS 2 stays in its hard-error mode after the first until a
            // call above 0Ch, which the next file service is: the second
            // hard error is unwound as the first, none passed over.
            EXPECT_EQ(m.hard_errors_unwound, version.major < 3 ? c.hard_errors : 0) << where;
            EXPECT_EQ(m.hard_errors_ignored, 0) << where;
        }
    }
}

}  // namespace
