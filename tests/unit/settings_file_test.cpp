#include "core/common/settings_file.h"

#include <gtest/gtest.h>

#include "sim_run.h"
#include "tests/support/texts.h"

using namespace std::string_literals;

namespace {

struct DirectoryCase {
    uint8_t dos_major;
    const char* program_path;
    const char* expected;
};

const DirectoryCase directory_cases[] = {
    {5, "C:\\APPS\\PROG.EXE", "C:\\APPS\\"},
    {5, "\\APPS\\PROG.EXE", "D:\\APPS\\"},
    // The whole path, however deep: a cut path would name a parent's file.
    {5, "C:\\UTILITIES\\PROGRAMS\\MAINPROGRAM\\PROG.EXE", "C:\\UTILITIES\\PROGRAMS\\MAINPROGRAM\\"},
    {5, "PROG.EXE", ""},            // no "\": D: goes in front, then nothing is kept
    {2, "C:\\APPS\\PROG.EXE", ""},  // no program path before DOS 3
    {3, "A:\\TAVCOLOR.COM", "A:\\"},
};

TEST(ProgramDirectory, TakesTheWholeProgramPathUpToItsLastBackslash) {
    for (const auto& c : directory_cases) {
        sim::Machine& m = sim::fresh();
        m.version = {c.dos_major, 0};
        m.program_path = c.program_path;
        m.drive = 3;  // D
        std::string got;
        run_program([&](Console& console) { got = program_directory(console).text; });
        EXPECT_EQ(got, c.expected) << c.program_path << " on DOS " << int(c.dos_major);
    }
}

TEST(ProgramDirectory, SkipsEveryEnvironmentStringAndTheWordBehindThem) {
    sim::Machine& m = sim::fresh();
    m.use_raw_environment = true;
    std::string block = "A=1\0PATH=C:\\X\\Y\0\0\xFF\xFF"s + "C:\\TAV\\TAVROKEY.COM\0"s;
    m.raw_environment = bytes_of(block);
    std::string got;
    run_program([&](Console& console) { got = program_directory(console).text; });
    EXPECT_EQ(got, "C:\\TAV\\");

    m.raw_environment = bytes_of("\0\x01\0C:\\E\\P.COM\0"s);  // no strings at all
    run_program([&](Console& console) { got = program_directory(console).text; });
    EXPECT_EQ(got, "C:\\E\\");
}

TEST(ProgramDirectory, APathTooLongToHoldEndsTheRunInsteadOfBeingCut) {
    sim::Machine& m = sim::fresh();
    m.stdout_console = false;
    m.program_path = "C:\\" + std::string(600, 'D') + "\\P.COM";
    EXPECT_EQ(run_program([](Console& console) { program_directory(console); }), 1);
    EXPECT_NE(m.stdout_data.find(texts::path_not_found), std::string::npos);
}

TEST(SettingsFile, AMissingFileIsCreatedEmptyAndReadsAsNulWithoutGrowing) {
    sim::Machine& m = sim::fresh();
    m.make_directory("C:\\TAVRO");
    std::vector<uint8_t> bytes;
    run_program([&](Console& console) {
        PathText dir = program_directory(console);
        SettingsFile f = open_settings_file(console, dir);
        for (uint16_t r = 1; r <= 90; ++r) bytes.push_back(read_record(console, f, r));
    });
    EXPECT_TRUE(m.file_exists("C:\\TAVRO\\tavdata"));
    EXPECT_EQ(m.read_file("C:\\TAVRO\\tavdata").size(), 0u);
    EXPECT_EQ(bytes, std::vector<uint8_t>(90, 0));
    EXPECT_EQ(m.handles_open_at_end, 0) << "the end of the run closes the file";
}

TEST(SettingsFile, RecordsAreSingleBytesAtTheirOffsetsAndAWritePastTheEndExtends) {
    sim::Machine& m = sim::fresh();
    m.write_file("C:\\TAVRO\\tavdata", patterned_file(83));
    uint8_t r84 = 1, r83 = 0;
    run_program([&](Console& console) {
        SettingsFile f = open_settings_file(console, program_directory(console));
        r84 = read_record(console, f, 84);
        r83 = read_record(console, f, 83);
        write_record(console, f, 1, 'a');
    });
    EXPECT_EQ(r84, 0);
    EXPECT_EQ(r83, 82);
    auto after = m.read_file("C:\\TAVRO\\tavdata");
    ASSERT_EQ(after.size(), 83u) << "reading past the end changes nothing";
    EXPECT_EQ(after[0], 'a');

    run_program([&](Console& console) {
        SettingsFile f = open_settings_file(console, program_directory(console));
        write_record(console, f, 100, 'z');
    });
    after = m.read_file("C:\\TAVRO\\tavdata");
    ASSERT_EQ(after.size(), 100u);
    EXPECT_EQ(after[99], 'z');
}

TEST(SettingsFile, AReadOnlyFileOpensForReadingAndFailsAtItsFirstWrite) {
    sim::Machine& m = sim::fresh();
    m.stdout_console = false;
    auto original = patterned_file(120);
    m.write_file("C:\\TAVRO\\tavdata", original);
    m.read_only.insert("C:\\TAVRO\\TAVDATA");
    uint8_t read_back = 0;
    int status = run_program([&](Console& console) {
        SettingsFile f = open_settings_file(console, program_directory(console));
        read_back = read_record(console, f, 48);
        write_record(console, f, 48, '0');
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(read_back, 47);
    EXPECT_EQ(m.stdout_data, "\r\n" + texts::report(texts::path_file_access_error, "TAVCOLOR", "0001:0050") + "\r\n");
    EXPECT_EQ(m.read_file("C:\\TAVRO\\tavdata"), original);
    EXPECT_EQ(m.handles_open_at_end, 0);
}

// A fault injected on the machine, and the message the report shows for it.
struct FaultCase {
    const char* cause;
    sim::Fault fault;
    const char* message;
};

const FaultCase fault_cases[] = {
    {"open: another program holds the file",
     {sim::Op::open, machine::dos_error::sharing_violation},
     texts::permission_denied},
    {"open: lock violation", {sim::Op::open, machine::dos_error::lock_violation}, texts::permission_denied},
    {"open: no such drive", {sim::Op::open, machine::dos_error::invalid_drive}, texts::device_unavailable},
    {"open: no free handle", {sim::Op::open, machine::dos_error::too_many_open_files}, texts::path_file_access_error},
    {"open: any other refusal",
     {sim::Op::open, machine::dos_error::invalid_access_code},
     texts::path_file_access_error},
    {"open: drive not ready", {sim::Op::open, 0, machine::critical::drive_not_ready}, texts::disk_not_ready},
    {"create: directory full", {sim::Op::create, machine::dos_error::access_denied}, texts::too_many_files},
    {"create: no directory entry",
     {sim::Op::create, machine::dos_error::cannot_make_directory_entry},
     texts::too_many_files},
    {"create: refused by the file system",
     {sim::Op::create, machine::dos_error::network_access_denied},
     texts::path_file_access_error},
    {"read: unknown medium", {sim::Op::read, 0, machine::critical::unknown_media}, texts::disk_media_error},
    {"read: CRC error", {sim::Op::read, 0, machine::critical::crc_error}, texts::device_io_error},
    {"read: sector not found, later record",
     {sim::Op::read, 0, machine::critical::sector_not_found, 2},
     texts::device_io_error},
    {"seek: general failure", {sim::Op::seek, 0, machine::critical::general_failure}, texts::device_io_error},
    {"write: write-protected disk", {sim::Op::write, 0, machine::critical::write_protected}, texts::permission_denied},
    {"write: no such unit", {sim::Op::write, 0, machine::critical::unknown_unit}, texts::device_unavailable},
    {"write: write fault", {sim::Op::write, 0, machine::critical::write_fault}, texts::device_fault},
    {"write: hard error reported as DOS error 21", {sim::Op::write, 21}, texts::disk_not_ready},
    {"write: disk full", {sim::Op::write, 0, machine::critical::none, 0, true}, texts::disk_full},
    {"write: disk full at a later record", {sim::Op::write, 0, machine::critical::none, 2, true}, texts::disk_full},
};

// Opens (creating when `create`), reads records 48-50 and writes records
// 48-52, as a program's run does.
void open_read_write(Console& console) {
    SettingsFile f = open_settings_file(console, program_directory(console));
    for (uint16_t r = 48; r <= 50; ++r) read_record(console, f, r);
    for (uint16_t r = 48; r <= 52; ++r) write_record(console, f, r, 'w');
}

TEST(SettingsFile, EveryFailureEndsInTheReportWithItsMessageAndKeepsEarlierWrites) {
    for (const auto& c : fault_cases) {
        sim::Machine& m = sim::fresh();
        m.stdout_console = false;
        bool creating = c.fault.op == sim::Op::create;
        auto original = patterned_file(100);
        if (!creating)
            m.write_file("C:\\TAVRO\\tavdata", original);
        else
            m.make_directory("C:\\TAVRO");
        m.faults.push_back(c.fault);
        int status = run_program(open_read_write);
        EXPECT_EQ(status, 1) << c.cause;
        std::string expected = "\r\n" + texts::report(c.message, "TAVCOLOR");
        EXPECT_EQ(m.stdout_data.substr(0, expected.size()), expected) << c.cause;
        EXPECT_EQ(m.handles_open_at_end, 0) << c.cause;
        if (creating) continue;
        // Records written before the failing write keep their new bytes;
        // nothing else changes.
        int written = c.fault.op == sim::Op::write ? c.fault.skip : 0;
        auto expect = original;
        for (int i = 0; i < written; ++i) expect[47 + i] = 'w';
        EXPECT_EQ(m.read_file("C:\\TAVRO\\tavdata"), expect) << c.cause;
    }
}

// DOS 2 knows no "fail": its hard errors take the machine's other way back
// to the program, and end in the same report as under DOS 3 and later,
// with the same writes kept.
TEST(SettingsFile, HardErrorsUnderDos2EndInTheReportOfLaterVersions) {
    const machine::DosVersion versions[] = {{2, 11}, {3, 30}, {5, 0}};
    for (const auto& c : fault_cases) {
        if (c.fault.critical == machine::critical::none) continue;
        std::string reports[3];
        std::vector<uint8_t> files[3];
        for (int v = 0; v < 3; ++v) {
            sim::Machine& m = sim::fresh();
            m.version = versions[v];
            m.stdout_console = false;
            // Under DOS 2 the program's directory is the current one.
            m.program_path = "C:\\TAVCOLOR.COM";
            m.write_file("C:\\tavdata", patterned_file(100));
            m.faults.push_back(c.fault);
            std::string where = std::string(c.cause) + ", DOS " + std::to_string(versions[v].major);
            EXPECT_EQ(run_program(open_read_write), 1) << where;
            EXPECT_EQ(m.hard_errors_unwound, versions[v].major < 3 ? 1 : 0) << where;
            EXPECT_EQ(m.handles_open_at_end, 0) << where;
            reports[v] = m.stdout_data;
            files[v] = m.read_file("C:\\tavdata");
        }
        EXPECT_NE(reports[2].find(c.message), std::string::npos) << c.cause;
        for (int v = 0; v < 2; ++v) {
            EXPECT_EQ(reports[v], reports[2]) << c.cause << ", DOS " << int{versions[v].major};
            EXPECT_EQ(files[v], files[2]) << c.cause << ", DOS " << int{versions[v].major};
        }
    }
}

TEST(SettingsFile, AMissingDirectoryIsPathNotFound) {
    sim::Machine& m = sim::fresh();
    m.stdout_console = false;
    m.program_path = "C:\\GONE\\TAVCOLOR.COM";
    EXPECT_EQ(run_program(open_read_write), 1);
    EXPECT_EQ(m.stdout_data, "\r\n" + texts::report(texts::path_not_found, "TAVCOLOR", "0001:0020") + "\r\n");
    EXPECT_FALSE(m.file_exists("C:\\GONE\\tavdata"));
}

TEST(SettingsFile, OpensWithoutSharingRestrictionsAndFallsBackOnlyOnAccessDenied) {
    sim::Machine& m = sim::fresh();
    m.write_file("C:\\TAVRO\\tavdata", {});
    std::vector<uint8_t> modes;
    m.faults.push_back({sim::Op::open, machine::dos_error::access_denied});
    m.faults.push_back({sim::Op::open, machine::dos_error::access_denied});
    run_program([](Console& console) { open_settings_file(console, program_directory(console)); });
    for (auto& e : m.file_events)
        if (e.op == sim::Op::open) modes.push_back(e.access);
    // Read/write, then write only, then read only; the sharing bits stay 0.
    EXPECT_EQ(modes, (std::vector<uint8_t>{2, 1, 0}));
}

}  // namespace
