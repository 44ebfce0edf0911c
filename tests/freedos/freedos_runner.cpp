// A FreeDOS run: the boot floppy copied into a folder of the run's own with
// an AUTOEXEC.BAT that sets the video mode, starts the program from B: and
// hands its ERRORLEVEL to QEXIT, which marks the end in the BIOS data area
// and ends the machine through QEMU's isa-debug-exit port. The programs'
// floppy is made with mtools, read back the same way afterwards.
#include "tests/freedos/freedos_runner.h"

#include <stdlib.h>

#include <filesystem>
#include <thread>

#include "tests/dosbox/runners.h"
#include "tests/freedos/qemu_pc.h"
#include "tests/support/key_script.h"
#include "tests/support/texts.h"

#ifndef TAV_FREEDOS_IMAGE
#error "TAV_FREEDOS_IMAGE names the gzipped FreeDOS boot floppy"
#endif
#ifndef TAV_FREEDOS_TOOLS
#error "TAV_FREEDOS_TOOLS names the folder of QEXIT.COM and SETMODE.COM"
#endif
#ifndef TAV_DOS_DIR
#error "TAV_DOS_DIR names the build tree of the DOS programs"
#endif

namespace freedos {

namespace fs = std::filesystem;

namespace {

constexpr int seconds_allowed = 90;                     // the whole machine, under timeout
constexpr auto screen_time = std::chrono::seconds(30);  // for a screen, and for the end
constexpr auto poll_step = std::chrono::milliseconds(15);
constexpr uint8_t highest_status = 16;  // QEXIT's status: 0-15, or 16 for 16 and more

// The BIOS data area, and what the runs read of it.
constexpr uint32_t bios_data = 0x400;
constexpr uint32_t bios_data_size = 0x100;
constexpr size_t cursor_of_page_0 = 0x50;  // column, then row
constexpr size_t crt_port = 0x63;
constexpr uint8_t monochrome_crt_port = 0xB4;
constexpr size_t key_buffer_head = 0x1A;
constexpr size_t key_buffer_tail = 0x1C;
constexpr size_t clock_ticks = 0x6C;  // 18.2 a second
constexpr size_t end_mark = 0xF0;     // QEXIT's "TAVEND", then the status
constexpr char end_mark_text[] = "TAVEND";
constexpr uint32_t monochrome_page = 0xB0000;
constexpr uint32_t color_page = 0xB8000;
constexpr uint16_t qexit_key = 0x8600;  // F12

fs::path image() {
    const char* own = ::getenv("TAV_FREEDOS_IMAGE");
    return own != nullptr ? fs::path(own) : fs::path(TAV_FREEDOS_IMAGE);
}

bool shell(const std::string& command) {
    // mtools with short names only, as DOS makes them, on images without a
    // partition table.
    return std::system(("export MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1; { " + command + "; } >/dev/null 2>&1").c_str()) ==
           0;
}

std::string quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

// Text files of DOS end their lines with CR LF.
std::string dos_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string batch(const Scenario& s) {
    std::vector<std::string> lines = {"@ECHO OFF",
                                      "A:\\SETMODE " + std::to_string(s.video_mode != 0 ? s.video_mode : 3)};
    if (s.comspec != dosbox::own_comspec) lines.push_back("SET COMSPEC=" + s.comspec);
    if (!s.path.empty()) lines.push_back("PATH " + s.path);
    lines.push_back("B:");
    lines.push_back(s.command.empty() ? s.program : s.command);
    for (int n = highest_status; n >= 1; --n)
        lines.push_back("IF ERRORLEVEL " + std::to_string(n) + " GOTO S" + std::to_string(n));
    lines.push_back("A:\\QEXIT 0");
    for (int n = 1; n <= highest_status; ++n) {
        lines.push_back(":S" + std::to_string(n));
        lines.push_back("A:\\QEXIT " + std::to_string(n));
    }
    return dos_lines(lines);
}

// The kernel's configuration block, which its SYS CONFIG sets: the
// signature at offset 2 of KERNEL.SYS, then the block's size, two bytes,
// and the seconds the kernel waits at the start for F5 or F8.
constexpr size_t kernel_config = 2;
constexpr char kernel_config_signature[] = "CONFIG";
constexpr size_t skip_config_seconds = kernel_config + 6 + 2 + 2;

// KERNEL.SYS that waits for no key at the start: each run would lose two
// seconds there.
bool without_start_wait(const fs::path& kernel) {
    Bytes bytes = read_bytes(kernel);
    if (bytes.size() <= skip_config_seconds ||
        !std::equal(kernel_config_signature, kernel_config_signature + 6, bytes.begin() + kernel_config))
        return false;
    bytes[skip_config_seconds] = 0;
    write_bytes(kernel, bytes);
    return true;
}

// The boot floppy with the run's AUTOEXEC.BAT and the two tools.
bool make_boot_floppy(const fs::path& folder, const Scenario& s, std::string& problem) {
    const fs::path floppy = folder / "a.img";
    const std::string autoexec = batch(s);
    write_bytes(folder / "AUTOEXEC.BAT", Bytes(autoexec.begin(), autoexec.end()));
    const fs::path kernel = folder / "KERNEL.SYS";
    if (!shell("gzip -dc " + quoted(image()) + " >" + quoted(floppy)) ||
        !shell("mcopy -i " + quoted(floppy) + " ::KERNEL.SYS " + quoted(kernel)) || !without_start_wait(kernel) ||
        !shell("mcopy -o -i " + quoted(floppy) + " " + quoted(kernel) + " " + quoted(folder / "AUTOEXEC.BAT") + " " +
               quoted(fs::path(TAV_FREEDOS_TOOLS) / "QEXIT.COM") + " " +
               quoted(fs::path(TAV_FREEDOS_TOOLS) / "SETMODE.COM") + " ::")) {
        problem = "cannot make the boot floppy from " + image().string() + " (gzip, mtools)";
        return false;
    }
    return true;
}

// The programs' floppy: a 720 KB FAT12 disk with the programs and files
// in B:\ or in its folder; read-only files keep that attribute.
bool make_program_floppy(const fs::path& folder, const Scenario& s, std::string& problem) {
    const fs::path floppy = folder / "b.img";
    const fs::path files = folder / "B";
    fs::create_directories(files);
    std::vector<std::string> programs{s.program};
    programs.insert(programs.end(), s.extra.begin(), s.extra.end());
    std::map<std::string, std::string> copies(s.stand_ins.begin(), s.stand_ins.end());
    for (auto& p : programs) copies[p] = p;
    for (auto& [built, as] : copies) {
        if (s.files.count(as + ".COM") != 0) continue;
        // The build's programs; the tools of the tests come from the DOS build.
        Bytes program = dosbox::built_program(built);
        if (program.empty()) program = read_bytes(fs::path(TAV_DOS_DIR) / (built + ".COM"));
        if (program.empty()) {
            problem = built + ".COM is missing: build the DOS programs first (make)";
            return false;
        }
        write_bytes(files / (as + ".COM"), program);
    }
    for (auto& [file, bytes] : s.files) write_bytes(files / file, bytes);
    const std::string disk = "-i " + quoted(floppy) + " ";
    const std::string into = s.folder.empty() ? "::" : "::" + s.folder;
    bool made = shell("mformat -C -f 720 " + disk + "::") && (s.folder.empty() || shell("mmd " + disk + into));
    for (auto& entry : fs::directory_iterator(files)) {
        const std::string name = entry.path().filename().string();
        made = made && shell("mcopy " + disk + quoted(entry.path()) + " '" + into + "/" + name + "'");
        if (s.read_only.count(name) != 0) made = made && shell("mattrib " + disk + "+r '" + into + "/" + name + "'");
    }
    if (!made) problem = "cannot make the programs' floppy (mtools: scripts/install-deps)";
    return made;
}

// The floppy's files, by their DOS path below B:\ in upper case, the
// programs left out.
bool take_back_files(const fs::path& folder, Outcome& out) {
    const fs::path back = folder / "back";
    fs::create_directories(back);
    if (!shell("mcopy -s -n -i " + quoted(folder / "b.img") + " '::*' " + quoted(back) + "/")) return false;
    for (auto& entry : fs::recursive_directory_iterator(back)) {
        if (!entry.is_regular_file()) continue;
        std::string name = upper(fs::relative(entry.path(), back).string());
        for (char& c : name)
            if (c == '/') c = '\\';
        if (name.size() > 4 && name.substr(name.size() - 4) == ".COM") continue;
        out.files[name] = read_bytes(entry.path());
    }
    return true;
}

// What the machine shows: the text page the CRT port names, the cursor of
// page 0, the BIOS's key buffer and clock, and QEXIT's end mark with the
// status.
struct View {
    Screen screen{};
    uint16_t cursor = 0;  // row high, column low
    bool keys_waiting = false;
    uint32_t ticks = 0;
    bool ended = false;
    int status = -1;
};

uint16_t word_at(const Bytes& data, size_t at) {
    return static_cast<uint16_t>(data[at] | data[at + 1] << 8);
}

bool look(QemuPc& pc, View& view) {
    Bytes data;
    Bytes page;
    if (!read_memory(pc, bios_data, bios_data_size, data)) return false;
    if (!read_memory(pc, data[crt_port] == monochrome_crt_port ? monochrome_page : color_page, 4000, page))
        return false;
    std::copy(page.begin(), page.end(), view.screen.begin());
    view.cursor = static_cast<uint16_t>(data[cursor_of_page_0 + 1] << 8 | data[cursor_of_page_0]);
    view.keys_waiting = word_at(data, key_buffer_head) != word_at(data, key_buffer_tail);
    view.ticks = static_cast<uint32_t>(word_at(data, clock_ticks) | word_at(data, clock_ticks + 2) << 16);
    view.ended = std::equal(end_mark_text, end_mark_text + 6, data.begin() + end_mark);
    view.status = data[end_mark + 6];
    return true;
}

// The error report drops the keys typed in its first half second, which
// the simulated machine, typing at the program's second look at an empty
// buffer, never types there. A key for the report waits that long on the
// machine's own clock after the report shows; and since the program's half
// second may begin later still, a key it dropped (the buffer empty, the
// cursor still at the prompt) is typed again, as often as that time passes.
constexpr const char* report_prompt = texts::hit_any_key;
constexpr uint32_t report_pause_ticks = 10;  // 0.55 s

// The keys typed so far: the next answer and the screen at the one before,
// and a key that may be dropped (at the report, or an answer to DOS's
// question, whose handler empties the keyboard buffer before it reads)
// with where and when it was typed.
struct Typist {
    explicit Typist(QemuPc& machine) : pc(machine) {}
    QemuPc& pc;
    size_t next_answer = 0;
    Screen answered_screen{};
    std::optional<PcKey> droppable_key;
    uint16_t droppable_cursor = 0;
    uint32_t droppable_ticks = 0;
    std::optional<uint32_t> prompt_seen;  // when the report's prompt was first seen
};

// Whether a key may be typed at `view`: at once, or at the report once its
// pause has run on the machine's clock.
bool ready_for_key(Typist& t, const View& view) {
    if (!dosbox::shows(view.screen, report_prompt)) return true;
    if (!t.prompt_seen) t.prompt_seen = view.ticks;
    return view.ticks - *t.prompt_seen >= report_pause_ticks;
}

// `answer`: the key answers a question of DOS's, and is typed again if it
// is dropped, as a key at the report is.
bool press(Typist& t, const View& view, const PcKey& key, std::string& problem, bool answer = false) {
    if (!send_key(t.pc, key)) {
        problem = "QEMU refused a key";
        return false;
    }
    t.prompt_seen.reset();
    t.droppable_key.reset();
    if (answer || dosbox::shows(view.screen, report_prompt)) {
        t.droppable_key = key;
        t.droppable_cursor = view.cursor;
        t.droppable_ticks = view.ticks;
    }
    return true;
}

bool type(Typist& t, const View& view, const std::string& script, std::string& problem, bool answer = false) {
    for (uint16_t word : key_words(script)) {
        std::optional<PcKey> key = pc_key(word);
        if (!key) {
            problem = "no key of the keyboard types the word " + std::to_string(word);
            return false;
        }
        if (!press(t, view, *key, problem, answer)) return false;
    }
    return true;
}

int occurrences(const Screen& screen, const std::string& text) {
    int n = 0;
    for (int row = 1; row <= 25; ++row)
        for (size_t at = 0; (at = dosbox::row_text(screen, row).find(text, at)) != std::string::npos; ++at) ++n;
    return n;
}

// Looks until `done` holds, typing the scenario's answers as their texts
// show and a dropped key again; false at the deadline, `view`
// then the last look.
template <typename Done>
bool wait_for(Typist& t, const Scenario& s, View& view, Done done, std::string& problem) {
    const auto deadline = Clock::now() + screen_time;
    for (;;) {
        if (!look(t.pc, view)) {
            problem = "QEMU stopped answering:\n" + log_of(t.pc);
            return false;
        }
        if (done(view)) return true;
        // A key dropped: the cursor where it was typed, the buffer empty,
        // a pause gone by on the machine's clock.
        if (t.droppable_key && view.cursor == t.droppable_cursor && !view.keys_waiting &&
            view.ticks - t.droppable_ticks >= report_pause_ticks) {
            PcKey again = *t.droppable_key;
            if (!press(t, view, again, problem, !dosbox::shows(view.screen, report_prompt))) return false;
        }
        // The next answer, once its text shows more often than when the
        // answer before was typed: a question asked again is asked anew.
        if (t.next_answer < s.answers.size()) {
            const std::string& text = s.answers[t.next_answer].first;
            if (occurrences(view.screen, text) > occurrences(t.answered_screen, text) && ready_for_key(t, view)) {
                t.answered_screen = view.screen;
                if (!type(t, view, s.answers[t.next_answer++].second, problem, true)) return false;
            }
        }
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(poll_step);
    }
}

std::string cursor_text(uint16_t cursor) {
    return "row " + std::to_string(cursor >> 8) + " column " + std::to_string(cursor & 0xFF);
}

}  // namespace

std::string unavailable() {
    if (!fs::exists(image())) return "no FreeDOS boot floppy at " + image().string();
    if (!shell("command -v qemu-system-i386") || !fs::exists("/usr/share/seabios/vgabios-stdvga.bin"))
        return "no qemu-system-i386 with SeaBIOS's VGA BIOS (scripts/install-deps)";
    if (!shell("command -v mformat")) return "no mtools (scripts/install-deps)";
    return "";
}

Outcome run_in_freedos(const Scenario& s, const Outcome* expected) {
    Outcome out;
    if (!s.scan_codes) {
        out.problem = "a run on a real keyboard needs the scenario's scan_codes, for the simulated machine's keys";
        return out;
    }
    RunFolder folder("tav-freedos", "TAV_KEEP_FREEDOS");
    if (folder.path.empty()) {
        out.problem = "cannot make a folder for QEMU";
        return out;
    }
    if (!make_boot_floppy(folder.path, s, out.problem) || !make_program_floppy(folder.path, s, out.problem)) return out;
    QemuPc pc;
    pc.folder = folder.path;
    if (!start(pc, folder.path / "a.img", folder.path / "b.img", s.write_protected, seconds_allowed, out.problem))
        return out;

    Typist typist(pc);
    View view;
    size_t key = 0;
    for (const ScriptStep& step : script_steps(s.keys)) {
        if (step.mouse) {
            out.problem = "FreeDOS has no mouse driver: a script with mouse events cannot run there";
            return out;
        }
        const bool snapshot = step.word == snapshot_mark;
        if (expected == nullptr) {
            out.problem = "a key script needs the simulated run's screens to wait on (a run without one types answers)";
            return out;
        }
        const std::vector<Screen>& screens = snapshot ? expected->screens : expected->key_screens;
        const std::vector<uint16_t>& cursors = snapshot ? expected->cursors : expected->key_cursors;
        const size_t at = snapshot ? out.screens.size() : key;
        if (at >= screens.size() || at >= cursors.size()) {
            out.problem = "a key or snapshot of the script that the simulated run did not reach";
            return out;
        }
        auto there = [&](const View& v) {
            return v.screen == screens[at] && v.cursor == cursors[at] && (snapshot || ready_for_key(typist, v));
        };
        if (!wait_for(typist, s, view, there, out.problem)) {
            if (out.problem.empty())
                out.problem = std::string(snapshot ? "snapshot " : "the screen before key ") + std::to_string(at) +
                              " never came; the last look, against the simulated machine's:\n" +
                              dosbox::differences(screens[at], view.screen) + "cursor " + cursor_text(view.cursor) +
                              ", simulated " + cursor_text(cursors[at]);
            return out;
        }
        if (snapshot) {
            out.screens.push_back(view.screen);
            out.cursors.push_back(view.cursor);
        } else {
            ++key;
            std::optional<PcKey> typed = pc_key(step.word);
            if (!typed) {
                out.problem = "no key of the keyboard types the word " + std::to_string(step.word);
                return out;
            }
            if (!press(typist, view, *typed, out.problem)) return out;
        }
    }
    if (!wait_for(
            typist, s, view, [](const View& v) { return v.ended; }, out.problem)) {
        if (out.problem.empty()) {
            out.problem = "the program did not end; the cursor at " + cursor_text(view.cursor) + ", the last screen:\n";
            for (int row = 1; row <= 25; ++row) out.problem += dosbox::row_text(view.screen, row) + "\n";
        }
        return out;
    }
    out.screens.push_back(view.screen);
    out.cursors.push_back(view.cursor);
    // QEXIT's key: it ends the machine with the status, often before QMP
    // has answered the key.
    send_key(pc, *pc_key(qexit_key));
    if (!wait_end(pc, Clock::now() + screen_time) || pc.exit_status != 2 * view.status + 1) {
        out.problem = "QEMU did not end through QEXIT with status " + std::to_string(2 * view.status + 1) +
                      " (status " + std::to_string(pc.exit_status) + "):\n" + log_of(pc);
        return out;
    }
    if (!take_back_files(folder.path, out)) {
        out.problem = "cannot read the programs' floppy back";
        return out;
    }
    out.exit_status = view.status;
    out.ran = true;
    return out;
}

}  // namespace freedos
