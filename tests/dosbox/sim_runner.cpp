// The key feeder of TAVTEST, replayed on the simulated machine: a key is
// typed at the second empty poll in a row, marks take snapshots of the text
// page that the CRT port byte names, and a mouse step comes in a key's
// place while the driver's cursor shows (lost while it is hidden).
#include <filesystem>
#include <string>

#include "platform/sim/sim.h"
#include "runners.h"
#include "tests/support/key_script.h"
#include "tests/support/pc_keyboard.h"

namespace dosbox {

namespace {

constexpr uint8_t forty_column_mode = 1;

Screen page(sim::Machine& m) {
    Screen s;
    auto& video =
        m.video(m.bios[machine::bios_data::crt_port] == machine::monochrome_crt_port ? machine::monochrome_segment
                                                                                     : machine::color_segment);
    std::copy(video.begin(), video.end(), s.begin());
    return s;
}

uint16_t cursor(const sim::Machine& m) {
    return static_cast<uint16_t>(m.cursor_row << 8 | m.cursor_column);
}

}  // namespace

Outcome run_on_sim(const Scenario& s, void (*program)()) {
    Outcome out;
    // The files are read back from the drive's folder, as from DOSBox's.
    sim::Machine& m = sim::fresh(sim::Disk::host_folder);
    // DOSBox's machines: a VGA or an EGA in colour text mode 3, a Hercules
    // card in mode 7 whose BIOS has no EGA services, or a CGA.
    // A mode set before the start: 40 columns, or the monochrome mode of
    // a VGA, which is no EGA.
    if (facts_of(s.machine).monochrome || s.video_mode == emulated_pc::monochrome_mode) {
        m.monochrome();
        m.ega = false;
    } else if (s.video_mode == forty_column_mode) {
        m.video_mode = forty_column_mode;
        m.columns = 40;
        emulated_pc::fill_bios_data(m);
    } else {
        m.cga = s.machine == MachineType::cga;
        m.ega = !m.cga;
    }
    if (!s.dos_version.empty()) {
        size_t blank = s.dos_version.find(' ');
        m.version = {static_cast<uint8_t>(std::stoi(s.dos_version.substr(0, blank))),
                     static_cast<uint8_t>(std::stoi(s.dos_version.substr(blank + 1)))};
    }
    // The write-protected disk of a kernel that learns of it only when its
    // buffers go to the disk.
    if (s.write_protected) m.deferred_write_fault = machine::critical::write_protected;
    if (s.write_hard_error >= 0) m.faults.push_back({sim::Op::write, 0, static_cast<uint8_t>(s.write_hard_error)});
    const std::string root = std::string(1, run_drive()) + ":\\";
    m.drive = static_cast<uint8_t>(run_drive() - 'A');
    m.program_path = root + s.program + ".COM";
    std::filesystem::create_directories(m.root / std::string(1, run_drive()));
    m.environment = {"PATH=Z:\\"};
    if (s.comspec != no_comspec) m.environment.push_back("COMSPEC=" + s.comspec);
    m.cursor_row = 0;
    m.cursor_column = 0;
    for (auto& [file, bytes] : s.files) {
        m.write_file(root + file, bytes);
        if (s.read_only.count(file) != 0) m.read_only.insert(root + upper(file));
    }
    m.mouse_driver = s.mouse == MouseDriver::driver;
    const std::vector<ScriptStep> steps = script_steps(s.keys);
    size_t next = 0;
    bool saw_empty = false;
    m.on_empty_keyboard = [&](sim::Machine& machine) {
        if (!saw_empty) {
            saw_empty = true;
            return;
        }
        saw_empty = false;
        for (; next < steps.size(); ++next) {
            const ScriptStep& step = steps[next];
            if (step.mouse) {
                if (machine.mouse_cursor != 0) continue;
                machine.mouse(step.buttons, step.row, step.column);
            } else if (step.word == snapshot_mark) {
                out.screens.push_back(page(machine));
                out.cursors.push_back(cursor(machine));
                continue;
            } else {
                out.key_screens.push_back(page(machine));
                out.key_cursors.push_back(cursor(machine));
                machine.keys.push_back(s.scan_codes ? typed_word(step.word) : step.word);
            }
            ++next;
            break;
        }
    };
    try {
        out.exit_status = sim::run(program);
        out.ran = true;
    } catch (const sim::Stalled& stalled) {
        out.problem = std::string("the program stalled on the simulated machine: ") + stalled.what();
    }
    out.screens.push_back(page(m));
    out.cursors.push_back(cursor(m));
    for (auto& entry : std::filesystem::directory_iterator(m.root / std::string(1, run_drive())))
        out.files[upper(entry.path().filename().string())] = read_bytes(entry.path());
    m.on_empty_keyboard = nullptr;
    return out;
}

}  // namespace dosbox
