// The programs on FreeDOS against the same runs on the simulated machine:
// every snapshot and the screen at the end, the cursor with them, the files
// of B:\ and the status, byte for byte. The keys are real key strokes
// through the BIOS's INT 9, each typed once the screen is the one the
// simulated machine typed it at; a VGA in mode 3, in 40 columns (mode 1)
// and in the monochrome mode 7.
#include "tests/freedos/freedos_case.h"
#include "tests/support/three_programs.h"

namespace freedos {
namespace {

constexpr uint8_t forty_columns = 1;
constexpr uint8_t monochrome = 7;

// The programs' floppy: as made, with tavdata read-only, or write-protected.
enum class Disk { writable, read_only_file, write_protected };
constexpr Disk writable = Disk::writable;

struct SameCase {
    const char* name;
    Program program;
    uint8_t video_mode;  // 0: mode 3
    bool file;           // false: no tavdata
    Bytes tavdata;
    Disk disk;
    const char* keys;
    int status;
    friend std::ostream& operator<<(std::ostream& out, const SameCase& c) { return out << c.name; }
};

Bytes colours(const std::string& fields) {
    return with_records(tavro_settings(), first_colour_record, fields);
}
Bytes trigger_key(const std::string& field) {
    return with_records(tavro_settings(), trigger_key_record, field);
}
Bytes first_bytes(size_t count) {
    Bytes all = tavro_settings();
    return Bytes(all.begin(), all.begin() + static_cast<long>(count));
}

const std::string color_defaults = default_fields(false);
const std::string monochrome_defaults = default_fields(true);
// F2 picks Normal, "3" the background of palette row 3, "e" the foreground
// of column E; Esc saves.
const char* const typical_editor_keys = "<Snapshot><F2><Snapshot>3<Snapshot>e<Snapshot><Esc>";

const Bytes trigger_key_a =
    trigger_key(std::string("\x1E"
                            "A   ",
                            5));  // Alt+A

const SameCase same_cases[] = {
    // The reset marker: the adapter's defaults, and the end at once.
    {"TavcolorTableNotSet", Program::tavcolor, 0, true, colours("100"), writable, "", 0},
    {"TavcolorTypicalRun", Program::tavcolor, 0, true, colours(color_defaults), writable, typical_editor_keys, 0},
    // Keys that wait in the BIOS's buffer while the program works, R among them.
    {"TavcolorKeysAhead", Program::tavcolor, 0, true, colours(color_defaults), writable,
     "<F1>2c<Snapshot><F3>9<Esc><Snapshot>R<F4>8p<Snapshot><Esc>", 0},
    // The editor opens; the save ends in the report, and the file stays.
    {"TavcolorReadOnlyFile", Program::tavcolor, 0, true, colours(color_defaults), Disk::read_only_file,
     "<F2>3e<Esc><Snapshot> ", 1},
    // A table never written: the adapter's defaults open the editor.
    {"TavcolorNewFile", Program::tavcolor, 0, false, {}, writable, "<Snapshot><Esc>", 0},
    {"TavcolorNineteenBytes", Program::tavcolor, 0, true, first_bytes(19), writable, "<Snapshot><Esc>", 0},
    {"TavcolorOneDigit", Program::tavcolor, 0, true, with_records(Bytes(83, ' '), 83, "7"), writable, "<Snapshot><Esc>",
     0},
    // The editor's screen needs 80 columns: in 40 the first drawing ends in
    // the report, its lines wrapped by the BIOS.
    {"TavcolorFortyColumns", Program::tavcolor, forty_columns, true, colours(color_defaults), writable,
     "<Snapshot><Esc>", 1},
    {"TavcolorMonochrome", Program::tavcolor, monochrome, true, colours(monochrome_defaults), writable,
     typical_editor_keys, 0},
    // Keys that are not accepted first: Esc, a punctuation mark, F11.
    {"TavrokeyQ", Program::tavrokey, 0, true, trigger_key_a, writable, "<Snapshot><Esc>!<F11>q", 0},
    {"TavrokeyF10", Program::tavrokey, 0, true, trigger_key_a, writable, "<Snapshot><F10>", 0},
    {"TavrokeyReadOnlyFile", Program::tavrokey, 0, true, tavro_settings(), Disk::read_only_file, "q<Snapshot> ", 1},
    // The kernel takes the writes of a save into its buffers and learns of
    // the write-protected disk at the commit or the close: each program
    // ends with the report and status 1, the file as it was (TAVFRESH, at
    // whose commit DOS asks its own question: through_freecom_test.cpp).
    {"TavcolorWriteProtected", Program::tavcolor, 0, true, colours(color_defaults), Disk::write_protected,
     "<F1>2p<Esc><Snapshot> ", 1},
    {"TavrokeyWriteProtected", Program::tavrokey, 0, true, tavro_settings(), Disk::write_protected, "q<Snapshot> ", 1},
    {"TavrokeyFortyColumns", Program::tavrokey, forty_columns, true, tavro_settings(), writable, "<Snapshot>7", 0},
    {"TavrokeyMonochrome", Program::tavrokey, monochrome, true, tavro_settings(), writable, "<Snapshot>7", 0},
};

using SameAsSim = OnFreedosWith<SameCase>;

TEST_P(SameAsSim, ShowsLeavesAndEndsAsTheSimulatedMachine) {
    const SameCase& c = GetParam();
    const ProgramSetup& setup = setup_of(c.program);
    Scenario s = on_floppy(setup.name);
    s.video_mode = c.video_mode;
    if (c.file) s.files["tavdata"] = c.tavdata;
    if (c.disk == Disk::read_only_file) s.read_only.insert("tavdata");
    s.write_protected = c.disk == Disk::write_protected;
    s.keys = c.keys;
    Outcome sim = run_on_sim(s, setup.entry);
    Outcome dos = run_in_freedos(s, &sim);
    dosbox::expect_same(sim, dos);
    EXPECT_EQ(dos.exit_status, c.status);
    // A run that saved nothing left the file as it was.
    if (c.status != 0) {
        EXPECT_EQ(dos.files["TAVDATA"], c.tavdata);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, SameAsSim, ::testing::ValuesIn(same_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace freedos
