// DOSBox without a display: SDL's dummy video driver, a configuration of
// our own whose autoexec mounts a temporary folder as C:, runs TAVTEST with
// the program and leaves DOSBox. With TAV_DOSBOX_FLOPPY set (to the build
// of the programs), the folder's files go onto a 360 KB floppy image
// instead (mtools), which is mounted as A: and run from; its files come
// back into the folder afterwards.
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <vector>

#include "runners.h"
#include "tests/support/key_script.h"

#ifndef TAV_DOS_DIR
#error "TAV_DOS_DIR names the build tree of the DOS programs"
#endif
#ifndef TAV_RUN_UNPRIVILEGED
#error "TAV_RUN_UNPRIVILEGED names tests/support/run-unprivileged"
#endif

namespace dosbox {

namespace fs = std::filesystem;

namespace {

constexpr int seconds_allowed = 60;

bool from_floppy() {
    return run_drive() == 'A';
}

// mtools with short names only, as DOS makes them, and the host's times.
int mtools(const std::string& arguments) {
    return std::system(("MTOOLS_NO_VFAT=1 " + arguments + " >/dev/null 2>&1").c_str());
}

// A 360 KB floppy, FAT12 as FORMAT leaves it, with every file of the
// folder `drive` in its root; read-only files keep that attribute.
bool make_floppy(const fs::path& image, const fs::path& drive, const std::set<std::string>& read_only) {
    if (mtools("mformat -C -f 360 -i '" + image.string() + "' ::") != 0) return false;
    for (auto& entry : fs::directory_iterator(drive)) {
        std::string name = entry.path().filename().string();
        if (mtools("mcopy -i '" + image.string() + "' '" + entry.path().string() + "' '::" + name + "'") != 0)
            return false;
        if (read_only.count(name) != 0 && mtools("mattrib -i '" + image.string() + "' +r '::" + name + "'") != 0)
            return false;
    }
    ::chmod(image.c_str(), 0666);
    return true;
}

// The floppy's files back into the emptied folder.
bool take_back_floppy(const fs::path& image, const fs::path& drive) {
    for (auto& entry : fs::directory_iterator(drive)) fs::remove(entry.path());
    return mtools("mcopy -n -i '" + image.string() + "' '::*' '" + drive.string() + "/'") == 0;
}

std::string configuration(const Scenario& s, const fs::path& drive) {
    std::ostringstream c;
    c << "[sdl]\noutput=surface\nautolock=false\n"
      << "[dosbox]\nmachine=" << name(s.machine) << "\nmemsize=4\n"
      << "[cpu]\ncore=normal\ncputype=" << s.cputype << "\ncycles=max\n"
      << "[mixer]\nnosound=true\n"
      << "[speaker]\npcspeaker=false\ntandy=off\n"
      << "[sblaster]\nsbtype=none\n"
      << "[gus]\ngus=false\n"
      << "[midi]\nmpu401=none\nmididevice=none\n"
      << "[dos]\nkeyboardlayout=none\n"
      << "[autoexec]\n@echo off\n";
    if (from_floppy())
        c << "imgmount a \"" << (drive.parent_path() / "floppy.img").string() << "\" -t floppy\na:\n";
    else
        c << "mount c \"" << drive.string() << "\"\nc:\n";
    c << "cls\nset COMSPEC=" << s.comspec << "\n";
    if (!s.dos_version.empty()) c << "ver set " << s.dos_version << "\n";
    c << "TAVTEST " << s.program << ".COM\nexit\n";
    return c.str();
}

}  // namespace

char run_drive() {
    return ::getenv("TAV_DOSBOX_FLOPPY") != nullptr ? 'A' : 'C';
}

// The folder of the programs under test: TAV_DOS_PROGRAMS (or, for a run
// from the floppy, TAV_DOSBOX_FLOPPY) names another build of them (the
// 8086 one); otherwise the DOS build's.
fs::path programs_folder() {
    const char* programs_dir = ::getenv("TAV_DOS_PROGRAMS");
    if (programs_dir == nullptr) programs_dir = ::getenv("TAV_DOSBOX_FLOPPY");
    return programs_dir != nullptr ? fs::path(programs_dir) : fs::path(TAV_DOS_DIR);
}

Bytes built_program(const std::string& program) {
    return read_bytes(programs_folder() / (program + ".COM"));
}

uint32_t linked_value(const std::string& program, const std::string& symbol) {
    // GNU ld lists an assignment as "0x<value>  <symbol> = <expression>";
    // lld one of the location counter as "<address> <address> <size>
    // <alignment> <symbol> = .", the address in hex without "0x".
    std::ifstream map(programs_folder() / (program + ".map"));
    for (std::string line; std::getline(map, line);) {
        std::istringstream words(line);
        std::vector<std::string> w{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
        if (w.size() >= 2 && w[1] == symbol && w[0].rfind("0x", 0) == 0)
            return static_cast<uint32_t>(std::stoul(w[0], nullptr, 16));
        if (w.size() == 7 && w[4] == symbol && w[5] == "=" && w[6] == ".")
            return static_cast<uint32_t>(std::stoul(w[0], nullptr, 16));
    }
    return 0;
}

Outcome run_in_dosbox(const Scenario& s) {
    Outcome out;
    // A folder that the unprivileged user may use too (made so below).
    RunFolder folder("tav-dosbox", "TAV_KEEP_DOSBOX");
    if (folder.path.empty()) {
        out.problem = "cannot make a folder for DOSBox";
        return out;
    }
    fs::path drive = folder.path / "C";
    fs::create_directories(drive);
    // What the programs' folder lacks, TAVTEST above all, comes from the
    // DOS build.
    const fs::path programs_at = programs_folder();
    auto program_file = [&](const std::string& name) {
        fs::path own = programs_at / (name + ".COM");
        return fs::exists(own) ? own : fs::path(TAV_DOS_DIR) / (name + ".COM");
    };
    if (!fs::exists(programs_at / (s.program + ".COM"))) {
        out.problem =
            (programs_at / (s.program + ".COM")).string() + " is missing: build the DOS programs first (make)";
        return out;
    }
    std::vector<std::string> programs{"TAVTEST", s.program};
    programs.insert(programs.end(), s.extra.begin(), s.extra.end());
    std::map<std::string, std::string> copies(s.stand_ins.begin(), s.stand_ins.end());
    for (auto& p : programs) copies[p] = p;
    for (auto& [built, as] : copies) {
        if (s.files.count(as + ".COM") != 0) continue;
        fs::path com = program_file(built);
        if (!fs::exists(com)) {
            out.problem = com.string() + " is missing: build the DOS programs first (make)";
            return out;
        }
        fs::copy_file(com, drive / (as + ".COM"), fs::copy_options::overwrite_existing);
    }
    for (auto& [file, bytes] : s.files) {
        write_bytes(drive / file, bytes);
        ::chmod((drive / file).c_str(), s.read_only.count(file) != 0 ? 0444 : 0666);
    }
    Bytes keys;
    for (uint16_t w : feeder_words(s.keys)) {
        keys.push_back(static_cast<uint8_t>(w & 0xFF));
        keys.push_back(static_cast<uint8_t>(w >> 8));
    }
    write_bytes(drive / "KEYS.BIN", keys);
    if (s.free_paragraphs != 0)
        write_bytes(drive / "MEMORY.BIN", Bytes{static_cast<uint8_t>(s.free_paragraphs & 0xFF),
                                                static_cast<uint8_t>(s.free_paragraphs >> 8)});
    if (!s.tail.empty()) write_bytes(drive / "TAIL.BIN", Bytes(s.tail.begin(), s.tail.end()));
    if (s.write_hard_error >= 0) write_bytes(drive / "HARDERR.BIN", Bytes{static_cast<uint8_t>(s.write_hard_error)});
    if (s.mouse != MouseDriver::none) write_bytes(drive / "MOUSE.BIN", Bytes{static_cast<uint8_t>(s.mouse)});
    if (s.keys_at_once) write_bytes(drive / "ATONCE.BIN", Bytes{1});
    if (from_floppy() && !make_floppy(folder.path / "floppy.img", drive, s.read_only)) {
        out.problem = "cannot make the floppy image (mtools: scripts/install-deps)";
        return out;
    }
    std::ofstream(folder.path / "dosbox.conf") << configuration(s, drive);
    ::chmod(folder.path.c_str(), 0777);
    ::chmod(drive.c_str(), 0777);

    std::string as_user = s.unprivileged ? TAV_RUN_UNPRIVILEGED " " : "";
    std::string command = "cd '" + folder.path.string() + "' && HOME='" + folder.path.string() +
                          "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 5 " +
                          std::to_string(seconds_allowed) + " " + as_user +
                          "dosbox -conf dosbox.conf -noconsole -exit </dev/null >log.txt 2>&1";
    int rc = std::system(command.c_str());
    if (from_floppy() && !take_back_floppy(folder.path / "floppy.img", drive)) {
        out.problem = "cannot read the floppy image back";
        return out;
    }
    Bytes status = read_bytes(drive / "STATUS.BIN");
    if (rc != 0 || status.size() != 4) {
        out.problem = "DOSBox did not finish the run (status " + std::to_string(rc) + "):\n" + [&] {
            Bytes log = read_bytes(folder.path / "log.txt");
            return std::string(log.begin(), log.end());
        }();
        return out;
    }
    if (status[3] != 0) {
        out.problem = "TAVTEST could not start " + s.program + ".COM: DOS error " + std::to_string(status[3]);
        return out;
    }
    out.ran = true;
    out.exit_status = status[0];
    Bytes screens = read_bytes(drive / "SCREENS.BIN");
    for (size_t at = 0; at + 4000 <= screens.size(); at += 4000) {
        Screen screen;
        std::copy(screens.begin() + static_cast<long>(at), screens.begin() + static_cast<long>(at + 4000),
                  screen.begin());
        out.screens.push_back(screen);
    }
    for (auto& entry : fs::directory_iterator(drive)) {
        std::string file = upper(entry.path().filename().string());
        if (file == "HARDERR.BIN") {
            Bytes answer = read_bytes(entry.path());
            if (answer.size() == 2) out.hard_error_answer = answer[1];
            continue;
        }
        if (file == "KEYS.BIN" || file == "MEMORY.BIN" || file == "MOUSE.BIN" || file == "TAIL.BIN" ||
            file == "ATONCE.BIN" || file == "SCREENS.BIN" || file == "STATUS.BIN" || file == "TIMES.BIN" ||
            (file.size() > 4 && file.substr(file.size() - 4) == ".COM"))
            continue;
        out.files[file] = read_bytes(entry.path());
    }
    return out;
}

}  // namespace dosbox
