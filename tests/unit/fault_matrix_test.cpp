// Every failure the disk can hand the three programs, at every file call
// they make: each DOS error code and each device condition of a hard error
// on the open, the create of a missing file, the move of the position, the
// read, the write (at the first record and at a later one), the commit
// after the last write and the close.
//
// For each: the report's exact line (message, module, place), the exit
// status, and the file's bytes before and after: the records written before
// the failure hold what a run without it writes, every other byte stays,
// and a file the run made is gone. TAVFRESH reports nothing and carries on
// (but after a close that failed, when it starts nothing); its status is 1
// exactly when the marker did not reach the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "editor_run.h"
#include "tests/support/texts.h"
#include "tests/support/three_programs.h"

namespace {

namespace e = machine::dos_error;
namespace c = machine::critical;

// One cause of failure, and what the report says for it.
struct Cause {
    const char* what;
    uint16_t dos_error;
    uint8_t critical;
    bool short_write;  // the disk takes fewer bytes than given, without an error
    const char* message;
    // A refused new directory entry means a full directory.
    const char* message_on_create;
};

constexpr const char* access_error = texts::path_file_access_error;
constexpr const char* io_error = texts::device_io_error;

const Cause causes[] = {
    // DOS error codes as a file service returns them.
    {"DOS 1 invalid function", e::invalid_function, c::none, false, access_error, access_error},
    {"DOS 2 file not found", e::file_not_found, c::none, false, access_error, access_error},
    {"DOS 3 path not found", e::path_not_found, c::none, false, texts::path_not_found, texts::path_not_found},
    // No free handle is a refusal of access, also on the create: only a
    // full directory makes "Too many files".
    {"DOS 4 too many open files", e::too_many_open_files, c::none, false, access_error, access_error},
    {"DOS 5 access denied", e::access_denied, c::none, false, access_error, texts::too_many_files},
    {"DOS 6 invalid handle", e::invalid_handle, c::none, false, access_error, access_error},
    {"DOS 8 insufficient memory", e::insufficient_memory, c::none, false, access_error, access_error},
    {"DOS 12 invalid access code", e::invalid_access_code, c::none, false, access_error, access_error},
    {"DOS 15 invalid drive", e::invalid_drive, c::none, false, texts::device_unavailable, texts::device_unavailable},
    // A failed hard error as DOS reports it to a program without a handler
    // of its own: 19 + the device code.
    {"DOS 19 write-protected", 19, c::none, false, texts::permission_denied, texts::permission_denied},
    {"DOS 20 unknown unit", 20, c::none, false, texts::device_unavailable, texts::device_unavailable},
    {"DOS 21 drive not ready", 21, c::none, false, texts::disk_not_ready, texts::disk_not_ready},
    {"DOS 22 unknown command", 22, c::none, false, io_error, io_error},
    {"DOS 23 CRC error", 23, c::none, false, io_error, io_error},
    {"DOS 24 bad request length", 24, c::none, false, io_error, io_error},
    {"DOS 25 seek error", 25, c::none, false, io_error, io_error},
    {"DOS 26 unknown medium", 26, c::none, false, texts::disk_media_error, texts::disk_media_error},
    {"DOS 27 sector not found", 27, c::none, false, io_error, io_error},
    {"DOS 28 out of paper", 28, c::none, false, io_error, io_error},
    {"DOS 29 write fault", 29, c::none, false, texts::device_fault, texts::device_fault},
    {"DOS 30 read fault", 30, c::none, false, io_error, io_error},
    {"DOS 31 general failure", 31, c::none, false, io_error, io_error},
    // Another program holds the file with sharing or lock restrictions:
    // 19 + device code 0Dh or 0Eh.
    {"DOS 32 sharing violation", e::sharing_violation, c::none, false, texts::permission_denied,
     texts::permission_denied},
    {"DOS 33 lock violation", e::lock_violation, c::none, false, texts::permission_denied, texts::permission_denied},
    {"DOS 65 access denied by the file system", e::network_access_denied, c::none, false, access_error, access_error},
    {"DOS 82 no directory entry", e::cannot_make_directory_entry, c::none, false, access_error, texts::too_many_files},
    // Hard errors caught by the programs' own handler: DOS fails the call
    // (error 83) and the device code tells the condition.
    {"hard error 00h write-protected", 0, c::write_protected, false, texts::permission_denied,
     texts::permission_denied},
    {"hard error 01h unknown unit", 0, c::unknown_unit, false, texts::device_unavailable, texts::device_unavailable},
    {"hard error 02h drive not ready", 0, c::drive_not_ready, false, texts::disk_not_ready, texts::disk_not_ready},
    {"hard error 03h unknown command", 0, c::unknown_command, false, io_error, io_error},
    {"hard error 04h CRC error", 0, c::crc_error, false, io_error, io_error},
    {"hard error 05h bad request length", 0, 0x05, false, io_error, io_error},
    {"hard error 06h seek error", 0, c::seek_error, false, io_error, io_error},
    {"hard error 07h unknown medium", 0, c::unknown_media, false, texts::disk_media_error, texts::disk_media_error},
    {"hard error 08h sector not found", 0, c::sector_not_found, false, io_error, io_error},
    {"hard error 09h out of paper", 0, 0x09, false, io_error, io_error},
    {"hard error 0Ah write fault", 0, c::write_fault, false, texts::device_fault, texts::device_fault},
    {"hard error 0Bh read fault", 0, c::read_fault, false, io_error, io_error},
    {"hard error 0Ch general failure", 0, c::general_failure, false, io_error, io_error},
    {"hard error 0Dh sharing violation", 0, c::sharing_violation, false, texts::permission_denied,
     texts::permission_denied},
    {"hard error 0Eh lock violation", 0, c::lock_violation, false, texts::permission_denied, texts::permission_denied},
    {"hard error 0Fh invalid disk change", 0, 0x0F, false, io_error, io_error},
    // A write the disk does not take in full.
    {"disk full", 0, c::none, true, texts::disk_full, texts::disk_full},
};

// Where in a run the fault strikes.
enum class Call { open, create, reopen, seek_for_read, read, seek_for_write, write, commit, close };

struct Site {
    Call call;
    bool later;  // at a later record (or, for an open, the one after the create)
};

const Site sites[] = {
    {Call::open, false},          {Call::create, false}, {Call::reopen, true}, {Call::seek_for_read, false},
    {Call::seek_for_read, true},  {Call::read, false},   {Call::read, true},   {Call::seek_for_write, false},
    {Call::seek_for_write, true}, {Call::write, false},  {Call::write, true},  {Call::commit, false},
    {Call::close, false},
};

const char* call_name(Call call) {
    switch (call) {
        case Call::open:
            return "open";
        case Call::create:
            return "create";
        case Call::reopen:
            return "open after the create";
        case Call::seek_for_read:
            return "seek for a read";
        case Call::read:
            return "read";
        case Call::seek_for_write:
            return "seek for a write";
        case Call::write:
            return "write";
        case Call::commit:
            return "commit";
        case Call::close:
            return "close";
    }
    return "?";
}

// The runs that make up the matrix: each program on the path it takes.
struct Scenario {
    const char* what;
    Program program;
    std::string stored_fields;  // records 48-83 before the run
    const char* keys;
};

const Scenario scenarios[] = {
    {"TAVCOLOR editing", Program::tavcolor, color_default_fields, "<F2>3e<Esc>"},
    {"TAVCOLOR on a table that is not set", Program::tavcolor, "100001007001015001000003030023048023", ""},
    {"TAVROKEY", Program::tavrokey, color_default_fields, "w"},
    {"TAVFRESH", Program::tavfresh, color_default_fields, ""},
};

// The record at which a fault strikes within a group: the first, or one in
// the middle, so that records before it have been read or written.
size_t record_index(const std::vector<uint16_t>& records, bool later) {
    return later ? records.size() / 2 : 0;
}

struct Outcome {
    int status = -1;
    bool stalled = false;
    std::string output;
    std::optional<std::vector<uint8_t>> file;  // nothing: no file
    int handles_open_at_end = 0;
    uint16_t cursor_shape = 0;
    bool interpreter_ran = false;
};

Outcome run_scenario(const Scenario& s, bool file_exists, const std::vector<sim::Fault>& faults) {
    const ProgramSetup& p = setup_of(s.program);
    sim::Machine& m = fresh_machine();
    m.stdout_console = false;
    m.clock_step = 50;  // the confirmation holds for four readings
    Outcome out;
    place_program(m, p, &out.interpreter_ran);
    if (file_exists) m.write_file(p.file, settings_with(s.stored_fields));
    type_keys(m, s.keys);
    m.faults = faults;
    try {
        out.status = sim::run(p.entry);
    } catch (const sim::Stalled&) {
        out.stalled = true;
    }
    out.output = m.stdout_data;
    if (m.file_exists(p.file)) out.file = m.read_file(p.file);
    out.handles_open_at_end = m.handles_open_at_end;
    out.cursor_shape = m.cursor_shape;
    return out;
}

// The fault for a cause at a site, or nothing where the pair does not occur.
std::optional<sim::Fault> fault_at(const ProgramSetup& p, const Cause& cause, const Site& site) {
    sim::Fault f;
    f.dos_error = cause.dos_error;
    f.critical = cause.critical;
    f.short_write = cause.short_write;
    // Only a write can be short; "file not found" on the first open is the
    // sign of a missing file, which the create rows cover.
    if (cause.short_write && site.call != Call::write) return std::nullopt;
    if (cause.dos_error == e::file_not_found && site.call == Call::open) return std::nullopt;
    size_t index = 0;
    switch (site.call) {
        case Call::open:
            f.op = sim::Op::open;
            break;
        case Call::create:
            f.op = sim::Op::create;
            break;
        case Call::reopen:
            // TAVFRESH uses the file the create gave it.
            if (p.program == Program::tavfresh) return std::nullopt;
            f.op = sim::Op::open;
            f.skip = 1;
            break;
        case Call::seek_for_read:
        case Call::read:
            if (p.reads.empty()) return std::nullopt;
            index = record_index(p.reads, site.later);
            f.op = site.call == Call::read ? sim::Op::read : sim::Op::seek;
            f.skip = static_cast<int>(index);
            break;
        case Call::seek_for_write:
        case Call::write:
            if (site.later && p.writes.size() == 1) return std::nullopt;
            index = record_index(p.writes, site.later);
            f.op = site.call == Call::write ? sim::Op::write : sim::Op::seek;
            // Every read and every write moves the position first.
            f.skip = static_cast<int>(index + (site.call == Call::seek_for_write ? p.reads.size() : 0));
            break;
        case Call::commit:
            // TAVFRESH's close is its commit.
            if (p.program == Program::tavfresh) return std::nullopt;
            f.op = sim::Op::commit;
            break;
        case Call::close:
            f.op = sim::Op::close;
            break;
    }
    return f;
}

struct Expected {
    std::string output;
    int status;
    std::optional<std::vector<uint8_t>> file;
    int handles_open_at_end;
    bool interpreter_runs;  // TAVFRESH's
};

Expected expected_for(const Scenario& s, const Cause& cause, const Site& site, const Outcome& clean,
                      const std::vector<uint8_t>& original) {
    const ProgramSetup& p = setup_of(s.program);
    bool missing = site.call == Call::create || site.call == Call::reopen;
    Expected x;
    x.status = 1;
    // The file as it stands when the failing call comes: an existing one
    // as it was, a missing one not there (the run removes what it made).
    // A commit or close fails after every write reached the file.
    if (missing)
        x.file = std::nullopt;
    else if (site.call == Call::commit || site.call == Call::close)
        x.file = clean.file;
    else
        x.file = original;
    // Records written before a failing write hold what the clean run wrote.
    if (site.call == Call::write || site.call == Call::seek_for_write) {
        size_t done = record_index(p.writes, site.later);
        for (size_t i = 0; i < done; ++i) (*x.file)[p.writes[i] - 1] = (*clean.file)[p.writes[i] - 1];
    }
    x.handles_open_at_end = 0;
    x.interpreter_runs = site.call != Call::close;
    if (p.program == Program::tavfresh) {
        x.output = "";
        return x;
    }
    // The place of the failing call; the program reads before it writes.
    std::string place = site.call == Call::open || site.call == Call::reopen            ? "0001:0020"
                        : site.call == Call::create                                     ? "0001:0030"
                        : site.call == Call::write || site.call == Call::seek_for_write ? "0001:0050"
                        : site.call == Call::commit                                     ? "0001:0060"
                        : site.call == Call::close                                      ? "0001:0070"
                                                                                        : "0001:0040";
    const char* message = site.call == Call::create ? cause.message_on_create : cause.message;
    // A file that may not be opened for reading and writing is opened for
    // writing only: the first read fails then.
    if ((site.call == Call::open || site.call == Call::reopen) && cause.dos_error == e::access_denied) {
        message = access_error;
        place = "0001:0040";
    }
    x.output = "\r\n" + texts::report(message, p.name, place) + "\r\n";
    return x;
}

std::string describe(const std::optional<std::vector<uint8_t>>& file) {
    if (!file) return "no file";
    std::string s = std::to_string(file->size()) + " bytes:";
    for (uint8_t b : *file) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", b);
        s += hex;
    }
    return s;
}

TEST(FaultMatrix, EveryCauseAtEveryFileCallOfEachProgramEndsAsItShouldAndKeepsTheFile) {
    int rows = 0, failed = 0;
    for (const Scenario& s : scenarios) {
        const ProgramSetup& p = setup_of(s.program);
        const std::vector<uint8_t> original = settings_with(s.stored_fields);
        const Outcome clean = run_scenario(s, true, {});
        ASSERT_EQ(clean.status, 0) << s.what << ": the run without a fault";
        ASSERT_TRUE(clean.file.has_value()) << s.what;
        for (const Site& site : sites) {
            for (const Cause& cause : causes) {
                std::optional<sim::Fault> fault = fault_at(p, cause, site);
                if (!fault) continue;
                ++rows;
                bool missing = site.call == Call::create || site.call == Call::reopen;
                Outcome got = run_scenario(s, !missing, {*fault});
                Expected want = expected_for(s, cause, site, clean, original);
                std::string row = std::string(s.what) + ", " + cause.what + " on the " + call_name(site.call) +
                                  (site.later ? " (later)" : " (first)");
                bool ok = !got.stalled && got.status == want.status && got.output == want.output &&
                          got.file == want.file && got.cursor_shape == start_cursor_shape &&
                          got.handles_open_at_end == want.handles_open_at_end &&
                          (p.program != Program::tavfresh || got.interpreter_ran == want.interpreter_runs);
                if (ok) continue;
                ++failed;
                EXPECT_FALSE(got.stalled) << row;
                EXPECT_EQ(got.status, want.status) << row;
                EXPECT_EQ(got.output, want.output) << row;
                EXPECT_EQ(describe(got.file), describe(want.file)) << row;
                EXPECT_EQ(got.cursor_shape, start_cursor_shape) << row << ": the start cursor comes back";
                EXPECT_EQ(got.handles_open_at_end, want.handles_open_at_end) << row << ": files closed at the end";
                if (p.program == Program::tavfresh) {
                    EXPECT_EQ(got.interpreter_ran, want.interpreter_runs) << row << ": whether the interpreter runs";
                }
            }
        }
    }
    std::printf("fault matrix (simulated machine): %d rows covered, %d failed\n", rows, failed);
}

}  // namespace
