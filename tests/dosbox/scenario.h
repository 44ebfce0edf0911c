// One run of a DOS program with a key script, the same for DOSBox and for
// the simulated machine, and what it leaves behind.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace dosbox {

using Bytes = std::vector<uint8_t>;
using Screen = std::array<uint8_t, 4000>;

// A key script: BIOS key words; `mark` takes a snapshot of the screen when
// the program next waits for a key.
constexpr uint16_t mark = 0xFFFF;
struct Keys {
    std::vector<uint16_t> words;
    Keys& text(const std::string& characters);  // one key per character
    Keys& extended(uint8_t scan);               // NUL + scan code (F1 = 59)
    Keys& word(uint16_t w);
    Keys& snapshot();
};

enum class MachineType { svga_s3, ega, hercules };
const char* name(MachineType type);
inline std::ostream& operator<<(std::ostream& out, MachineType type) {
    return out << name(type);
}

struct Scenario {
    MachineType machine = MachineType::svga_s3;
    std::string cputype = "auto";                  // DOSBox's processor: auto, 386, 486_slow, ...
    uint16_t free_paragraphs = 0;                  // memory left for the program; 0: all there is
    std::string program;                           // TAVCOLOR, run from C:\ under the key feeder
    std::vector<std::string> extra;                // further programs copied to C:\ (TAVCOLOR for TAVFRESH)
    std::map<std::string, std::string> stand_ins;  // a program of the build copied under another name
    std::map<std::string, Bytes> files;            // on C:\, by name; a PROGRAM.COM here is run instead of the build's
    std::set<std::string> read_only;               // of those, the ones without write permission
    Keys keys;
    bool unprivileged = false;  // DOSBox as a user that file modes bind
};

struct Outcome {
    bool ran = false;             // the run came to its end (no timeout, no stall)
    std::string problem;          // why not
    std::vector<Screen> screens;  // at the marks, then after the end
    int exit_status = -1;
    std::map<std::string, Bytes> files;  // on C:\ afterwards, names in upper case
};

// The characters of row `row` (1-25) of a screen.
std::string row_text(const Screen& screen, int row);
// Rows that differ, as "row N: sim '...' dosbox '...'" lines with the
// attributes, for a readable failure.
std::string differences(const Screen& a, const Screen& b);

}  // namespace dosbox
