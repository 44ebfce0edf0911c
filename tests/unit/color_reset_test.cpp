/*
 * Runs TAVFRESH's entry point, run_color_reset, on a simulated machine and checks the three steps
 * of a colour reset: the marker goes into the settings file, the file is closed, and the
 * interpreter named by COMSPEC is started with a command tail for TAVCOLOR. The checks read what
 * the run leaves behind: file contents, the log of file operations, the program loads and the bits
 * in `undone`, which name the steps that failed. A failed marker does not stop the interpreter,
 * and a missing interpreter does not stop the marker, so the tests check both sides. The command
 * tail's builder is also called directly, for its length limit.
 */
#include "core/tavfresh/color_reset.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "core/common/program.h"
#include "core/tavfresh/command_interpreter.h"
#include "core/tavfresh/reset_marker.h"
#include "sim_run.h"

using namespace std::string_literals;

namespace {

// The program itself names only "tavdata"; that resolves to this path because the machine's
// current directory is \WORK.
const char* const work_file = "C:\\WORK\\tavdata";

// TAVFRESH started in C:\WORK, with the machine's default environment.
sim::Machine& tavfresh_machine() {
    // Called once per case, since the tests count events and loads from zero; a machine kept from
    // the previous case would add its own.
    sim::Machine& m = sim::fresh();
    m.program_path = "C:\\TAVRO\\TAVFRESH.COM";
    m.make_directory("C:\\WORK");
    m.current_directory = "\\WORK";
    m.programs["C:\\COMMAND.COM"] = [] {};  // the default COMSPEC's interpreter, which does nothing
    return m;
}

// The file as it should look after the reset: records are one byte and count from 1, so records 48
// to 50 are offsets 47 to 49. A shorter file grows to 50 bytes with zeros in the gap;
// with_marker({}) is 47 zeros and then "100".
std::vector<uint8_t> with_marker(std::vector<uint8_t> file) {
    if (file.size() < 50) file.resize(50, 0);
    file[47] = '1';
    file[48] = '0';
    file[49] = '0';
    return file;
}

// The result points into the machine's own log, so use it before that machine runs again or is
// replaced.
std::vector<const sim::FileEvent*> events_of(const sim::Machine& m, sim::Op op) {
    std::vector<const sim::FileEvent*> found;
    for (const auto& e : m.file_events)
        if (e.op == op) found.push_back(&e);
    return found;
}

// Byte 0 of a file control block is the drive; the name follows in bytes 1 to 8 and the extension
// in 9 to 11, both padded with blanks.
std::string fcb_name(const machine::Fcb& fcb) {
    return std::string(fcb.bytes + 1, fcb.bytes + 12);
}

TEST(ResetMarker, GoesIntoRecords48To50InOneWriteAndTheFileIsClosedBeforeAnythingRuns) {
    struct Case {
        const char* what;
        bool exists;
        size_t length;
    };
    // The lengths lie around the marker's place: 120 contains it, 49 lacks only its last byte, and
    // 10 and 0 leave a gap before it.
    const Case cases[] = {
        {"a full file", true, 120}, {"a file of 49 bytes", true, 49},
        {"a short file", true, 10}, {"an empty file", true, 0},
        {"no file", false, 0},
    };
    for (const Case& c : cases) {
        sim::Machine& m = tavfresh_machine();
        m.environment.clear();  // nothing to run, so nothing is reset yet: status 1
        const std::vector<uint8_t> before = patterned_file(c.length, 0x80);
        if (c.exists) m.write_file(work_file, before);
        EXPECT_EQ(sim::run(run_color_reset), 1) << c.what;
        EXPECT_EQ(m.undone, undone::no_interpreter) << c.what;

        std::vector<uint8_t> got = m.read_file(work_file);
        // This has to stop the test on a mismatch, because the loop below indexes `got` up to
        // offset 46.
        ASSERT_EQ(got.size(), std::max<size_t>(c.length, 50)) << c.what;
        std::vector<uint8_t> expected = with_marker(before);
        // For a file of 10 bytes, offsets 10 to 46 are taken from the result itself and so drop
        // out of the comparison; for 49 or 120 bytes the loop does not run.
        for (size_t i = c.length; i < 47; ++i) expected[i] = got[i];  // a gap has no defined content
        EXPECT_EQ(got, expected) << c.what;

        auto writes = events_of(m, sim::Op::write);
        ASSERT_EQ(writes.size(), 1u) << c.what;
        EXPECT_EQ(writes[0]->position, 47u);
        EXPECT_EQ(writes[0]->bytes, bytes_of("100"));
        EXPECT_EQ(events_of(m, sim::Op::create).size(), c.exists ? 0u : 1u) << c.what;
        EXPECT_EQ(events_of(m, sim::Op::close).size(), 1u) << c.what << ": closed before anything runs";
        EXPECT_EQ(m.handles_open_at_end, 0) << c.what << ": nothing left for DOS to close";
        auto opens = events_of(m, sim::Op::open);
        ASSERT_FALSE(opens.empty());
        EXPECT_EQ(opens[0]->path, "tavdata") << "the current directory's file, named without a directory";
        EXPECT_EQ(opens[0]->access, machine::access::read_write) << "no sharing restrictions";
    }
}

TEST(ResetMarker, AFileThatCannotBeWrittenIsLeftAsItWasAndTheInterpreterStillRuns) {
    struct Case {
        const char* what;
        std::function<void(sim::Machine&)> arrange;
    };
    // Each case breaks a different step, from opening the file to moving the position and writing.
    // A fault gives either a DOS error code or, with that code 0, a critical error.
    const Case cases[] = {
        {"a read-only file", [](sim::Machine& m) { m.read_only.insert("C:\\WORK\\TAVDATA"); }},
        // A file that refuses to open is never created over, which would empty it.
        {"a file held by another program",
         [](sim::Machine& m) {
             m.faults.push_back({sim::Op::open, machine::dos_error::sharing_violation});
         }},
        {"a drive that is not ready",
         [](sim::Machine& m) {
             m.faults.push_back({sim::Op::open, 0, machine::critical::drive_not_ready});
         }},
        {"a failing move of the position",
         [](sim::Machine& m) {
             m.faults.push_back({sim::Op::seek, machine::dos_error::invalid_handle});
         }},
        {"a write-protected disk",
         [](sim::Machine& m) {
             m.faults.push_back({sim::Op::write, 0, machine::critical::write_protected});
         }},
        {"a disk that takes no byte",
         [](sim::Machine& m) {
             // DOS reports a full disk as a write without an error but with a smaller count, so
             // only comparing the count reveals this failure.
             sim::Fault f{sim::Op::write};
             f.short_write = true;
             m.faults.push_back(f);
         }},
    };
    for (const Case& c : cases) {
        sim::Machine& m = tavfresh_machine();
        const std::vector<uint8_t> before = patterned_file(90);
        m.write_file(work_file, before);
        // Arranged after the file is written, so that the fault meets the program's run and not
        // the test's preparation.
        c.arrange(m);
        bool interpreter_ran = false;
        m.programs["C:\\COMMAND.COM"] = [&] { interpreter_ran = true; };
        EXPECT_EQ(sim::run(run_color_reset), 1) << c.what << ": nothing was reset";
        EXPECT_EQ(m.read_file(work_file), before) << c.what;
        EXPECT_TRUE(events_of(m, sim::Op::create).empty()) << c.what;
        EXPECT_TRUE(interpreter_ran) << c.what;
        // The interpreter here ends with 0, so the status of 1 comes from the marker alone.
        EXPECT_EQ(m.undone, undone::reset_marker) << c.what;
        EXPECT_TRUE(m.stdout_data.empty()) << c.what;
    }
}

TEST(ResetMarker, AFileThatCanBeNeitherOpenedNorCreatedStillLetsTheInterpreterRun) {
    sim::Machine& m = tavfresh_machine();
    // Opening fails and creating fails as well, while COMSPEC holds a full path and does not
    // depend on the current directory.
    m.current_directory = "\\GONE";  // no such directory
    m.programs["C:\\COMMAND.COM"] = [] {};
    EXPECT_EQ(sim::run(run_color_reset), 1);
    ASSERT_EQ(m.execs.size(), 1u);
    EXPECT_EQ(m.execs[0].path, "C:\\COMMAND.COM");
    EXPECT_EQ(m.undone, undone::reset_marker);
}

TEST(ColorReset, RunsTavcolorThroughTheInterpreterWithTailAndFileControlBlocks) {
    sim::Machine& m = tavfresh_machine();
    m.environment = {"PATH=C:\\DOS", "COMSPEC=C:\\COMMAND.COM", "PROMPT=$P$G"};
    m.write_file(work_file, patterned_file(90));
    std::vector<uint8_t> file_seen_by_child;
    size_t parent_handles = 0;
    m.programs["C:\\COMMAND.COM"] = [&] {
        file_seen_by_child = m.read_file(work_file);
        // The first process is TAVFRESH, still present while its child runs; its handle count is
        // taken here because after the run it could no longer show the order.
        parent_handles = m.processes.front().handles.size();
        machine::terminate(7);
    };
    EXPECT_EQ(sim::run(run_color_reset), 1) << "return code 7: the interpreter's command failed";
    EXPECT_EQ(m.undone, undone::interpreter_failed);

    ASSERT_EQ(m.execs.size(), 1u);
    const sim::ExecRecord& call = m.execs[0];
    EXPECT_EQ(call.path, "C:\\COMMAND.COM");
    // The first byte counts the characters without the closing carriage return: " /C " is 4 and
    // "tavcolor" 8, which makes 12.
    EXPECT_EQ(call.tail, (std::vector<uint8_t>{12, ' ', '/', 'C', ' ', 't', 'a', 'v', 'c', 'o', 'l', 'o', 'r', 13}));
    EXPECT_EQ(call.fcb1.bytes[0], 0) << "the current drive";
    EXPECT_EQ(fcb_name(call.fcb1), "TAVCOLOR   ");
    EXPECT_EQ(call.fcb2.bytes[0], 0);
    EXPECT_EQ(fcb_name(call.fcb2), "           ");
    EXPECT_EQ(call.child_status, 7);
    // The load's record holds the count at that moment and the machine's holds the total; 1 in
    // both means the only request came before the load.
    EXPECT_EQ(call.shrink_requests, 1) << "memory given back before the load";
    EXPECT_EQ(m.shrink_requests, 1);

    // The child gets TAVFRESH's own environment.
    EXPECT_EQ(call.environment,
              bytes_of("PATH=C:\\DOS\0COMSPEC=C:\\COMMAND.COM\0PROMPT=$P$G\0\0\x01\0C:\\TAVRO\\TAVFRESH.COM\0"s));

    EXPECT_EQ(file_seen_by_child, with_marker(patterned_file(90))) << "the marker reached the file before the child";
    EXPECT_EQ(parent_handles, 0u) << "the file is closed before the child runs";
}

TEST(ColorReset, TheInterpreterIsTheFirstStringThatBeginsExactlyWithComspec) {
    struct Case {
        const char* what;
        std::vector<std::string> environment;
        const char* interpreter;  // nullptr: nothing is started
        uint8_t undone = 0;       // when nothing is started: why
    };
    namespace u = undone;
    // The first match ends the search even when its value is empty. At the length limit, "C:\" and
    // 124 letters make 127 characters, which are handed to the loader and fail there because no
    // such program exists; one letter more is refused without a load.
    const Case cases[] = {
        {"the only string", {"COMSPEC=C:\\COMMAND.COM"}, "C:\\COMMAND.COM"},
        {"after others", {"PATH=C:\\DOS", "COMSPEC=D:\\4DOS\\4DOS.COM"}, "D:\\4DOS\\4DOS.COM"},
        {"the first of two", {"COMSPEC=C:\\A.COM", "COMSPEC=C:\\B.COM"}, "C:\\A.COM"},
        {"the value taken unchanged", {"COMSPEC=c:\\dos\\command.com x"}, "c:\\dos\\command.com x"},
        {"an empty value", {"COMSPEC=", "COMSPEC=C:\\B.COM"}, ""},
        {"lower case", {"comspec=C:\\COMMAND.COM"}, nullptr, u::no_interpreter},
        {"mixed case", {"ComSpec=C:\\COMMAND.COM"}, nullptr, u::no_interpreter},
        {"a longer name", {"XCOMSPEC=C:\\X.COM", "COMSPEC=C:\\Y.COM"}, "C:\\Y.COM"},
        {"a blank before =", {"COMSPEC =C:\\X.COM"}, nullptr, u::no_interpreter},
        {"no =", {"COMSPEC"}, nullptr, u::no_interpreter},
        {"a prefix", {"COMSPE"}, nullptr, u::no_interpreter},
        {"inside another value", {"PATH=COMSPEC=C:\\X.COM"}, nullptr, u::no_interpreter},
        {"an empty environment", {}, nullptr, u::no_interpreter},
        {"a value too long for any path",
         {"COMSPEC=C:\\" + std::string(200, 'D') + "\\COMMAND.COM"},
         nullptr,
         u::interpreter_too_long},
        {"a value of 127 characters", {"COMSPEC=C:\\" + std::string(124, 'D')}, nullptr, u::interpreter_start},
        {"a value of 128 characters", {"COMSPEC=C:\\" + std::string(125, 'D')}, nullptr, u::interpreter_too_long},
    };
    for (const Case& c : cases) {
        sim::Machine& m = tavfresh_machine();
        m.environment = c.environment;
        if (c.interpreter != nullptr) {
            std::string key = c.interpreter;
            // The simulated machine's programs are entered in upper case, while the load's record
            // keeps the spelling of COMSPEC, which is compared below.
            for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            m.programs[key] = [] {};
        }
        EXPECT_EQ(sim::run(run_color_reset), c.interpreter != nullptr ? 0 : 1) << c.what;
        EXPECT_EQ(m.read_file(work_file), with_marker({})) << c.what << ": the marker is written either way";
        EXPECT_EQ(m.undone, c.undone) << c.what;
        if (c.interpreter == nullptr) {
            // A failed load still leaves a record, unlike a value that was rejected before
            // loading.
            EXPECT_EQ(m.execs.size(), c.undone == u::interpreter_start ? 1u : 0u) << c.what;
            continue;
        }
        ASSERT_EQ(m.execs.size(), 1u) << c.what;
        EXPECT_EQ(m.execs[0].path, c.interpreter) << c.what;
    }
}

TEST(ColorReset, OnlyTheEnvironmentStringsAreSearchedNotTheProgramPathBehindThem) {
    sim::Machine& m = tavfresh_machine();
    m.use_raw_environment = true;
    // An empty string ends the environment; after it come the word 1 and the program's path. Here
    // that path looks like a COMSPEC entry, so a search running past the end would find it. The
    // suffix s keeps the zero bytes in the literal.
    m.raw_environment = bytes_of("\0\x01\0COMSPEC=C:\\X.COM\0"s);
    EXPECT_EQ(sim::run(run_color_reset), 1);
    EXPECT_TRUE(m.execs.empty());
    EXPECT_EQ(m.undone, undone::no_interpreter);

    m.raw_environment = bytes_of("A=1\0\0\x01\0COMSPEC=C:\\X.COM\0"s);
    EXPECT_EQ(sim::run(run_color_reset), 1);
    EXPECT_TRUE(m.execs.empty());
}

TEST(ColorReset, AReturnCodeOtherThanZeroFromTheInterpreterEndsTheRunWithStatusOne) {
    struct Case {
        const char* what;
        std::function<void()> interpreter;
        int status;
        uint8_t undone;
    };
    // Every code but 0 becomes status 1, so 255 is not passed on as it is.
    const Case cases[] = {
        {"ends with 0", [] { machine::terminate(0); }, 0, 0},
        {"returns without an end of its own", [] {}, 0, 0},
        {"ends with 1, as an interpreter that found no TAVCOLOR", [] { machine::terminate(1); }, 1,
         undone::interpreter_failed},
        {"ends with 255", [] { machine::terminate(255); }, 1, undone::interpreter_failed},
    };
    for (const Case& c : cases) {
        sim::Machine& m = tavfresh_machine();
        m.programs["C:\\COMMAND.COM"] = c.interpreter;
        EXPECT_EQ(sim::run(run_color_reset), c.status) << c.what;
        EXPECT_EQ(m.undone, c.undone) << c.what;
        EXPECT_EQ(m.read_file(work_file), with_marker({})) << c.what << ": the marker is written either way";
    }
}

TEST(ColorReset, AnInterpreterThatCannotBeStartedEndsTheRunWithStatusOne) {
    sim::Machine& m = tavfresh_machine();
    m.environment = {"COMSPEC=C:\\MISSING.COM"};
    EXPECT_EQ(sim::run(run_color_reset), 1);
    EXPECT_EQ(m.undone, undone::interpreter_start);
    ASSERT_EQ(m.execs.size(), 1u);
    // The value -1 tells a child that never ran from one that ended with 0.
    EXPECT_EQ(m.execs[0].child_status, -1) << "nothing ran";
    EXPECT_EQ(m.read_file(work_file), with_marker({}));
}

TEST(ColorReset, ShowsNothingAndTakesNoKey) {
    sim::Machine& m = tavfresh_machine();
    for (auto* v : {&m.color_video, &m.monochrome_video})
        for (size_t i = 0; i < v->size(); ++i) (*v)[i] = static_cast<uint8_t>(i * 7);
    const auto color_before = m.color_video;
    const auto mono_before = m.monochrome_video;
    m.cursor_row = 4;
    m.cursor_column = 9;
    m.type("x");
    m.type_extended(59);
    m.programs["C:\\COMMAND.COM"] = [] {};
    EXPECT_EQ(sim::run(run_color_reset), 0);
    EXPECT_EQ(m.color_video, color_before);
    EXPECT_EQ(m.monochrome_video, mono_before);
    EXPECT_EQ(m.cursor_row, 4);
    EXPECT_EQ(m.cursor_column, 9);
    EXPECT_TRUE(m.cursor_shapes_set.empty());
    EXPECT_TRUE(m.stdout_data.empty());
    // The plain key and the extended key both still wait for the next program.
    EXPECT_EQ(m.keys.size(), 2u);
    EXPECT_EQ(m.bells, 0);
}

TEST(CommandTail, HoldsTheSwitchAndTheCommandWithACarriageReturn) {
    struct Case {
        std::string command;
        bool fits;
    };
    // With the 4 characters of " /C ", 122 more give a count of 126; the count byte and the
    // carriage return bring that to 128, the size of DOS's command tail area. One character more
    // must be refused.
    const Case cases[] = {
        {"tavcolor", true},
        {"", true},
        {std::string(122, 'x'), true},
        {std::string(123, 'x'), false},
    };
    for (const Case& c : cases) {
        CommandTail tail{};
        ASSERT_EQ(build_command_tail(c.command.c_str(), tail), c.fits) << c.command.size();
        if (!c.fits) continue;
        std::vector<uint8_t> expected{static_cast<uint8_t>(4 + c.command.size())};
        for (char ch : " /C " + c.command) expected.push_back(static_cast<uint8_t>(ch));
        expected.push_back(13);
        // Only the bytes up to the carriage return are compared; what follows them is left open.
        EXPECT_EQ(std::vector<uint8_t>(tail.bytes, tail.bytes + expected.size()), expected);
    }
}

}  // namespace
