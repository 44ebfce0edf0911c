// The key feeder of TAVTEST, replayed on the simulated machine: a key is
// typed at the second empty poll in a row, marks take snapshots of the text
// page that the CRT port byte names.
#include <cctype>
#include <filesystem>
#include <fstream>

#include "platform/sim/sim.h"
#include "runners.h"

namespace dosbox {

namespace {

Screen page(sim::Machine& m) {
    Screen s;
    auto& video = m.video(m.bios[0x63] == 0xB4 ? machine::monochrome_segment : machine::color_segment);
    std::copy(video.begin(), video.end(), s.begin());
    return s;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

Outcome run_on_sim(const Scenario& s, void (*program)()) {
    Outcome out;
    sim::Machine& m = sim::fresh();
    // DOSBox's machines: a VGA or an EGA in colour text mode 3, or a
    // Hercules card in mode 7 whose BIOS has no EGA services.
    if (s.machine == MachineType::hercules) {
        m.monochrome();
        m.ega = false;
    } else {
        m.ega = true;
    }
    m.program_path = "C:\\" + s.program + ".COM";
    m.environment = {"PATH=Z:\\", "COMSPEC=Z:\\COMMAND.COM"};
    m.cursor_row = 0;
    m.cursor_column = 0;
    for (auto& [file, bytes] : s.files) {
        m.write_file("C:\\" + file, bytes);
        if (s.read_only.count(file) != 0) m.read_only.insert("C:\\" + upper(file));
    }
    size_t next = 0;
    bool saw_empty = false;
    m.on_empty_keyboard = [&](sim::Machine& machine) {
        if (!saw_empty) {
            saw_empty = true;
            return;
        }
        saw_empty = false;
        while (next < s.keys.words.size() && s.keys.words[next] == mark) {
            out.screens.push_back(page(machine));
            ++next;
        }
        if (next < s.keys.words.size()) machine.keys.push_back(s.keys.words[next++]);
    };
    try {
        out.exit_status = sim::run(program);
        out.ran = true;
    } catch (const sim::Stalled& stalled) {
        out.problem = std::string("the program stalled on the simulated machine: ") + stalled.what();
    }
    out.screens.push_back(page(m));
    for (auto& entry : std::filesystem::directory_iterator(m.root / "C")) {
        std::ifstream in(entry.path(), std::ios::binary);
        out.files[upper(entry.path().filename().string())] = Bytes(std::istreambuf_iterator<char>(in), {});
    }
    m.on_empty_keyboard = nullptr;
    return out;
}

}  // namespace dosbox
