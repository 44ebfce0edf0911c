// capture_screens OUT_DIR: the screens shown in the README, as the 4000
// bytes of the text page, each in OUT_DIR/NAME.bin, listed with its adapter
// in OUT_DIR/screens.list ("NAME color" or "NAME monochrome").
//
// The screens at a key wait are snapshots of the DOS programs in DOSBox,
// taken by TAVTEST. The confirmation of a colour change is shown while
// TAVCOLOR reads only the clock, where TAVTEST cannot look, so that one is
// the text page of the same TAVCOLOR on the simulated machine, taken at the
// first clock reading of the hold.
//
// Every screen is checked for the text it must show; a screen that does not
// show it fails the run, so no picture is drawn from a broken run.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sim/sim.h"
#include "tests/dosbox/expect_same.h"
#include "tests/dosbox/runners.h"
#include "tests/support/default_fields.h"
#include "tests/support/key_script.h"

void program_main();  // TAVCOLOR's, for the simulated machine

namespace {

using dosbox::Scenario;
using dosbox::Screen;

struct Shot {
    std::string name;
    const char* adapter;
    Screen screen;
};

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "capture_screens: %s\n", why.c_str());
    std::exit(1);
}

std::string trimmed_row(const Screen& screen, int row) {
    std::string text = dosbox::row_text(screen, row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

void expect_row(const Shot& shot, int row, const std::string& text) {
    if (trimmed_row(shot.screen, row) != text)
        fail(shot.name + ": row " + std::to_string(row) + " reads '" + trimmed_row(shot.screen, row) + "', not '" +
             text + "'");
}

// TAVRO's settings file: its own bytes around the trigger key Alt+T
// (records 19-23) and the colour table `colours` (records 48-83).
Bytes settings(const char* colours) {
    return dosbox::with_records(dosbox::with_records(dosbox::tavro_settings(), 19, "\x14T   "), 48, colours);
}

dosbox::Outcome in_dosbox(const Scenario& s) {
    dosbox::Outcome out = dosbox::run_in_dosbox(s);
    if (!out.ran) fail(s.program + " in DOSBox: " + out.problem);
    return out;
}

// F4 picks Highlighted text, "7" the brown background 6, "p" the
// foreground 15: the editor at start, the dialogue before the column key.
std::vector<Shot> tavcolor_in_colour() {
    Scenario s;
    s.program = "TAVCOLOR";
    s.files["tavdata"] = settings(color_default_fields);
    s.keys = "<Snapshot><F4>7<Snapshot>p<Esc>";
    dosbox::Outcome out = in_dosbox(s);
    if (out.screens.size() != 3) fail("TAVCOLOR in colour: " + std::to_string(out.screens.size()) + " screens");
    Shot editor{"tavcolor-editor", "color", out.screens[0]};
    expect_row(editor, 2, "Instructions to change the colors within TAVRO:");
    expect_row(editor, 9, "Press R to retrieve the colors that were originally installed.");
    Shot dialogue{"tavcolor-dialogue", "color", out.screens[1]};
    expect_row(dialogue, 10, "Enter the row (1-8) for    : Highlighted text 7");
    expect_row(dialogue, 11, "Enter the column (A-P) for : Highlighted text");
    return {editor, dialogue};
}

Shot tavcolor_on_monochrome() {
    Scenario s;
    s.machine = MachineType::hercules;
    s.program = "TAVCOLOR";
    s.files["tavdata"] = settings(monochrome_default_fields);
    s.keys = "<Snapshot><Esc>";
    dosbox::Outcome out = in_dosbox(s);
    if (out.screens.size() != 2) fail("TAVCOLOR on monochrome: " + std::to_string(out.screens.size()) + " screens");
    Shot editor{"tavcolor-monochrome", "monochrome", out.screens[0]};
    expect_row(editor, 24, "F1:Bright text      F2:Normal text      F3:Help text        F4:Highlighted text");
    return editor;
}

// The same keys on the simulated machine, set up as DOSBox's VGA; the page
// at the first clock reading that finds the confirmation on row 10.
Shot tavcolor_confirmation() {
    sim::Machine& m = sim::fresh();
    m.ega = true;
    m.program_path = "C:\\TAVCOLOR.COM";
    m.write_file("C:\\tavdata", settings(color_default_fields));
    for (uint16_t word : key_words("<F4>7p<Esc>")) m.type_word(word);
    Shot shot{"tavcolor-changed", "color", {}};
    bool taken = false;
    m.on_clock_read = [&](sim::Machine& machine) {
        if (taken || machine.row_text(10).rfind("Highlighted text has been changed.", 0) != 0) return;
        const auto& video = machine.video(machine::color_segment);
        std::copy(video.begin(), video.end(), shot.screen.begin());
        taken = true;
    };
    int status = sim::run(program_main);
    m.on_clock_read = nullptr;
    if (status != 0 || !taken) fail("TAVCOLOR on the simulated machine showed no confirmation");
    expect_row(shot, 9, "");
    expect_row(shot, 10, "Highlighted text has been changed.");
    return shot;
}

// F10 becomes the trigger key; the screen as TAVROKEY leaves it.
Shot tavrokey() {
    Scenario s;
    s.program = "TAVROKEY";
    s.files["tavdata"] = settings(color_default_fields);
    s.keys = "<F10>";
    dosbox::Outcome out = in_dosbox(s);
    if (out.screens.size() != 1) fail("TAVROKEY: " + std::to_string(out.screens.size()) + " screens");
    Shot shot{"tavrokey", "color", out.screens[0]};
    expect_row(shot, 3, "       Currently the trigger key is : <T>");
    expect_row(shot, 19, "       The trigger key is now <F10>");
    return shot;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) fail("usage: capture_screens OUT_DIR");
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    std::vector<Shot> shots = tavcolor_in_colour();
    shots.push_back(tavcolor_confirmation());
    shots.push_back(tavcolor_on_monochrome());
    shots.push_back(tavrokey());
    std::ofstream list(out / "screens.list", std::ios::trunc);
    for (const Shot& shot : shots) {
        std::ofstream(out / (shot.name + ".bin"), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(shot.screen.data()), static_cast<std::streamsize>(shot.screen.size()));
        list << shot.name << ' ' << shot.adapter << '\n';
    }
    std::printf("capture_screens: %zu screens in %s\n", shots.size(), out.c_str());
    return list ? 0 : 1;
}
