// The start of a program on the Linux machine: the machine set up as DOS
// and the BIOS would leave it (environment block, BIOS data, blank video
// pages), the terminal looked up and taken.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/auxv.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/program_path.h"
#include "platform/host/signals.h"
#include "platform/host/terminal_caps.h"
#include "platform/machine.h"

extern char** environ;

namespace host {

namespace {

// Standard input, output and error always stand open: with one of them
// closed at start, the terminal or the settings file would get its number
// and be read for keys, or take the error report and any diagnostic.
void reserve_standard_handles() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

void build_environment(Host& h) {
    // The strings, the empty string that ends them, the word 1 and the
    // program's path; within the size DOS keeps an environment block in,
    // as on every machine.
    constexpr size_t limit = machine::environment_limit;
    std::vector<uint8_t>& block = h.environment;
    size_t tail = h.program_path.size() + 4;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        size_t n = ::strlen(*e);
        if (n == 0 || block.size() + n + 1 + tail > limit) continue;
        block.insert(block.end(), *e, *e + n);
        block.push_back(0);
    }
    block.push_back(0);
    block.push_back(1);
    block.push_back(0);
    block.insert(block.end(), h.program_path.begin(), h.program_path.end());
    block.push_back(0);
}

void fill_bios(Host& h) {
    auto& b = h.bios;
    b[0x10] = h.monochrome ? 0x30 : 0x20;  // equipment: the initial video mode
    b[0x49] = h.monochrome ? 7 : 3;
    b[0x4A] = page_columns;
    b[0x4C] = 0xA0;  // page size 4000 bytes
    b[0x4D] = 0x0F;
    b[0x60] = static_cast<uint8_t>(h.cursor_shape & 0xFF);
    b[0x61] = static_cast<uint8_t>(h.cursor_shape >> 8);
    b[0x63] = h.monochrome ? 0xB4 : 0xD4;  // the CRT controller's port
    b[0x64] = 0x03;
    b[0x84] = page_rows - 1;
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
    Host& h = machine_state();
    release_terminal();
    const std::string& path = h.program_path;
    std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    const char* term = ::getenv("TERM");
    std::string line = name + ": the terminal cannot show the program's screen: TERM=" + (term != nullptr ? term : "") +
                       " cannot move the cursor\n";
    write_all(2, line.data(), line.size());
    ::exit(1);  // the status of a run that failed; no file was written
}

void read_window_size(Host& h) {
    winsize ws{};
    int rows = page_rows, columns = page_columns;
    if (h.tty >= 0 && ::ioctl(h.tty, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        rows = ws.ws_row;
        columns = ws.ws_col;
    }
    h.renderer.rows = rows;
    h.renderer.columns = columns;
}

std::string find_program_path(int argc, char** argv) {
    return program_path(argc > 0 && argv[0] != nullptr ? argv[0] : "",
                        reinterpret_cast<const char*>(::getauxval(AT_EXECFN)), current_directory(), ::getenv("PATH"),
                        running_program());
}

void start_machine(int argc, char** argv, bool with_terminal) {
    Host& h = machine_state();
    reserve_standard_handles();
    bool utf8 = locale_is_utf8(::getenv("LC_ALL"), ::getenv("LC_CTYPE"), ::getenv("LANG"));

    h.program_path = find_program_path(argc, argv);
    if (h.program_path.empty()) h.program_path = unreachable_program_path;
    build_environment(h);

    h.stdin_console = with_terminal && ::isatty(0) == 1;
    h.stdout_console = with_terminal && ::isatty(1) == 1;
    if (!with_terminal) h.stdout_fd = 2;
    if (with_terminal) h.tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (h.tty < 0 && h.stdout_console) h.tty = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
    if (h.tty < 0 && h.stdin_console) h.tty = ::fcntl(0, F_DUPFD_CLOEXEC, 3);
    h.keys_from_tty = h.tty >= 0 && h.stdin_console;

    TerminalCaps caps = read_terminal_caps(h.tty);
    h.monochrome = caps.colors < 8;
    RenderSettings& s = h.renderer.settings;
    s.depth = choose_color_depth(caps.colors, ::getenv("COLORTERM"), ::getenv("TAV_PALETTE"));
    s.utf8 = utf8;
    s.cursor_styles = caps.cursor_styles;
    s.erase_display = caps.erase_display;
    s.erase_line = caps.erase_line;
    s.erase_characters = caps.erase_characters;
    s.bce = caps.bce;
    h.cursor_addressing = caps.cursor_addressing;
    h.bell = caps.bell_bytes;
    h.decoder.sequences = caps.keys;
    h.decoder.utf8 = utf8;
    h.decoder.escape_delay_ms = escape_delay();

    for (auto* page : {&h.mono_video, &h.color_video}) {
        for (size_t i = 0; i < page->size(); i += 2) {
            (*page)[i] = ' ';
            (*page)[i + 1] = 7;
        }
    }
    h.cursor_shape = h.start_shape = h.monochrome ? 0x0B0C : 0x0607;
    fill_bios(h);
    read_window_size(h);

    install_signals();
    take_terminal();
}

}  // namespace host
