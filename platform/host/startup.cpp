// The start of a program on the Linux machine: the machine set up as DOS
// and the BIOS would leave it (environment block, BIOS data, blank video
// pages), the terminal looked up and taken.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/auxv.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/emulated_pc/environment_block.h"
#include "platform/emulated_pc/pc.h"
#include "platform/host/key_input.h"
#include "platform/host/program_path.h"
#include "platform/host/signals.h"
#include "platform/host/standard_handles.h"
#include "platform/host/terminal.h"
#include "platform/host/terminal_caps.h"
#include "platform/host/write_all.h"
#include "platform/machine.h"
#include "platform/native/notes.h"
#include "platform/native/process.h"
#include "platform/native/shown.h"
#include "platform/native/start.h"

extern char** environ;

namespace host {

namespace {

// Standard input, output and error always stand open: with one of them
// closed at start, the terminal or the settings file would get its number
// and be read for keys, or take the error report and any diagnostic. Each
// is held by /dev/null opened for reading only, so that a write to a
// closed output still fails as on a closed handle (EBADF), and what was to
// be printed (--print's lines) is not taken for printed.
void reserve_standard_handles() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

// The block of every environment string Linux passed: cut to DOS's 32 KiB,
// a large environment would hide the variables behind the cut (COMSPEC
// among them) as if they were not set.
std::vector<uint8_t> environment_of(const std::string& program_path) {
    std::vector<std::string> strings;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) strings.emplace_back(*e);
    return emulated_pc::environment_block(strings, program_path, emulated_pc::no_environment_limit);
}

int64_t escape_delay() {
    const char* s = ::getenv("ESCDELAY");
    if (s == nullptr || *s == 0) return 25;
    char* end = nullptr;
    long v = ::strtol(s, &end, 10);
    if (*end != 0 || v < 0 || v > 10000) return 25;
    return v;
}

}  // namespace

void cannot_show_screen() {
    release_terminal();
    // The program's own name, as in its other lines: the file it was
    // started by may be named anything, and TERM may hold anything a
    // terminfo entry can be named.
    const char* term = ::getenv("TERM");
    std::string line = native::notes().program_name + ": the terminal cannot show the program's screen: TERM=" +
                       native::shown(term != nullptr ? term : "") + " cannot move the cursor\n";
    write_all(2, line.data(), line.size());
    ::exit(1);  // the status of a run that failed; no file was written
}

void read_window_size(Terminal& t) {
    winsize ws{};
    int rows = page_rows, columns = page_columns;
    if (t.tty >= 0 && ::ioctl(t.tty, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        rows = ws.ws_row;
        columns = ws.ws_col;
    }
    t.renderer.rows = rows;
    t.renderer.columns = columns;
}

}  // namespace host

std::string native::find_program_path(int argc, char** argv) {
    return host::program_path(argc > 0 && argv[0] != nullptr ? argv[0] : "",
                              reinterpret_cast<const char*>(::getauxval(AT_EXECFN)), current_directory(),
                              ::getenv("PATH"), running_program());
}

void native::start_machine(int argc, char** argv, bool with_terminal) {
    host::Terminal& t = host::terminal();
    host::KeyInput& k = host::key_input();
    host::StandardHandles& s = host::standard_handles();
    emulated_pc::Pc& pc = emulated_pc::machine_pc();
    host::reserve_standard_handles();
    bool utf8 = locale_is_utf8(::getenv("LC_ALL"), ::getenv("LC_CTYPE"), ::getenv("LANG"));

    std::string& path = notes().program_path;
    path = find_program_path(argc, argv);
    if (path.empty()) path = unreachable_program_path;
    process().environment = host::environment_of(path);

    s.stdin_console = with_terminal && ::isatty(0) == 1;
    s.stdout_console = with_terminal && ::isatty(1) == 1;
    notes().stdout_kept = !with_terminal;
    if (with_terminal) t.tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (t.tty < 0 && s.stdout_console) t.tty = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
    if (t.tty < 0 && s.stdin_console) t.tty = ::fcntl(0, F_DUPFD_CLOEXEC, 3);
    k.from_tty = t.tty >= 0 && s.stdin_console;

    host::TerminalCaps caps = host::read_terminal_caps(t.tty);
    bool monochrome = caps.colors < 8;
    host::RenderSettings& r = t.renderer.settings;
    r.depth = pc_console::choose_color_depth(caps.colors, ::getenv("COLORTERM"), ::getenv("TAV_PALETTE"));
    r.utf8 = utf8;
    r.cursor_styles = caps.cursor_styles;
    r.attributes = caps.attributes;
    r.erase_display = caps.erase_display;
    r.erase_line = caps.erase_line;
    r.erase_characters = caps.erase_characters;
    r.bce = caps.bce;
    t.cursor_addressing = caps.cursor_addressing;
    t.bell = caps.bell_bytes;
    t.mouse_capable = host::mouse_reports_wanted(caps.mouse_key, ::getenv("TERM"), ::getenv("TAV_MOUSE"));
    k.decoder.sequences = caps.keys;
    k.decoder.utf8 = utf8;
    k.decoder.escape_delay_ms = host::escape_delay();

    // The PC as the BIOS leaves it in the text mode of the terminal's kind:
    // blank pages (as they start), the cursor's shape for that adapter.
    pc.video_mode = monochrome ? emulated_pc::monochrome_mode : emulated_pc::color_mode;
    pc.cursor_shape = t.start_shape =
        monochrome ? emulated_pc::monochrome_cursor_shape : emulated_pc::color_cursor_shape;
    emulated_pc::fill_bios_data(pc);
    host::read_window_size(t);

    host::install_signals();
    host::take_terminal();
}
