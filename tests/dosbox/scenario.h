// One run of a DOS program with a key script, the same for DOSBox and for
// the simulated machine, and what it leaves behind.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/machines.h"

namespace dosbox {

using Screen = std::array<uint8_t, 4000>;

// What answers INT 33h in the run: TAVTEST's hook as no driver (DOSBox's
// own driver is never seen), a vector of 0 as DOS 2 leaves it, or TAVTEST's
// hook as the driver of the script's mouse steps. The values are those of
// TAVTEST's MOUSE.BIN.
enum class MouseDriver : uint8_t { none = 0, driver = 1, vector_zero = 2 };

// A Scenario's comspec: DOS's own interpreter (DOSBox's shell is at this
// path; FreeDOS keeps the COMSPEC its interpreter set), and none at all
// (FreeDOS: the variable removed).
inline const std::string own_comspec = "Z:\\COMMAND.COM";
inline const std::string no_comspec = "";

struct Scenario {
    MachineType machine = MachineType::svga_s3;
    std::string cputype = "auto";                  // DOSBox's processor: auto, 386, 486_slow, ...
    uint16_t free_paragraphs = 0;                  // memory left for the program; 0: all there is
    std::string program;                           // TAVCOLOR, run from C:\ under the key feeder
    std::string tail;                              // its command tail ("/?", through TAIL.BIN); none when empty
    std::vector<std::string> extra;                // further programs copied to C:\ (TAVCOLOR for TAVFRESH)
    std::map<std::string, std::string> stand_ins;  // a program of the build copied under another name
    std::map<std::string, Bytes> files;            // on C:\, by name; a PROGRAM.COM here is run instead of the build's
    std::set<std::string> read_only;               // of those, the ones without write permission
    std::string keys;                              // a key script (tests/support/key_script.h), <Snapshot> included
    std::string comspec = own_comspec;             // the interpreter: DOS's own shell unless set
    bool unprivileged = false;                     // DOSBox as a user that file modes bind
    std::string dos_version;                       // "2 11": DOSBox's "ver set"; empty: its own 5.0
    int write_hard_error = -1;                     // device error code of a hard error at the first write to a file
    MouseDriver mouse = MouseDriver::none;
    bool keys_at_once = false;  // each key typed at the program's first empty look (ATONCE.BIN), not its second

    // A real DOS on QEMU's PC (run_in_freedos), and the simulated machine
    // beside it:
    bool scan_codes = false;       // each character comes with its key's scan code, as from a real keyboard
    uint8_t video_mode = 0;        // set by the BIOS before the start: 1 (40 columns) or 7; 0: the machine's own
    bool write_protected = false;  // the programs' disk refuses every write
    // On FreeDOS alone: the programs and files in this folder of the drive
    // instead of its root; the command line that starts the program (its
    // name when empty) from the root, under this PATH (none when empty);
    // and the answers, in order: once an answer's text shows on more rows
    // than when the answer before was typed, its keys.
    std::string folder;
    std::string command;
    std::string path;
    std::vector<std::pair<std::string, std::string>> answers;
};

struct Outcome {
    bool ran = false;               // the run came to its end (no timeout, no stall)
    std::string problem;            // why not
    std::vector<Screen> screens;    // at the marks, then after the end
    std::vector<uint16_t> cursors;  // the cursor at each of those, row high and column low; none from DOSBox
    // The simulated machine's screen and cursor as each key is typed: what a
    // real machine waits for before it types the same key.
    std::vector<Screen> key_screens;
    std::vector<uint16_t> key_cursors;
    int exit_status = -1;
    std::map<std::string, Bytes> files;  // on C:\ afterwards, names in upper case
    int hard_error_answer = -1;          // AL of the program's INT 24h handler; 255: it did not come back
};

// The words of TAVTEST's KEYS.BIN for a key script: each key's BIOS word,
// snapshot_mark for <Snapshot>, and each mouse step as mouse_step_mark
// with its buttons added, then a word of its cell, row high and column
// low (feeder.S reads them so).
constexpr uint16_t mouse_step_mark = 0xFFF0;
std::vector<uint16_t> feeder_words(const std::string& script);

// The characters of row `row` (1-25) of a screen.
std::string row_text(const Screen& screen, int row);
// Whether some row of a screen holds `text`.
bool shows(const Screen& screen, const std::string& text);
// Rows that differ, as "row N: sim '...' dos '...'" lines with the
// attributes, for a readable failure.
std::string differences(const Screen& a, const Screen& b);

}  // namespace dosbox
