#include "platform/host/host.h"

#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include "platform/host/program_path.h"
#include "platform/host/terminal_caps.h"

extern char** environ;

namespace host {

namespace {

Host the_host;

// What the signal handlers need, set before they are installed.
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t terminal_taken = 0;
int signal_tty = -1;
termios signal_saved{};
termios signal_raw{};
char release_bytes[32];
size_t release_length = 0;
struct sigaction crash_previous[32];

void write_all(int fd, const char* data, size_t length) {
    while (length > 0) {
        ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        if (n <= 0) return;  // the terminal is gone
        data += n;
        length -= static_cast<size_t>(n);
    }
}

// Async-signal-safe: gives the terminal its modes, colours and cursor back.
void release_from_signal() {
    if (!terminal_taken || signal_tty < 0) return;
    if (release_length > 0) write_all(signal_tty, release_bytes, release_length);
    ::tcsetattr(signal_tty, TCSANOW, &signal_saved);
    terminal_taken = 0;
}

// Closing the window, Ctrl+C, kill: the terminal is given back and the
// program ends at once; nothing is written to any file.
void on_stop_signal(int sig) {
    release_from_signal();
    ::_exit(128 + sig);
}

void on_resize(int) {
    resized = 1;
}

void on_suspend(int) {
    int saved_errno = errno;
    bool was_taken = terminal_taken;
    release_from_signal();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(SIGTSTP, &dfl, nullptr);
    ::raise(SIGTSTP);
    // Going on after SIGCONT: our mode again, the whole screen drawn anew.
    struct sigaction again {};
    again.sa_handler = on_suspend;
    ::sigemptyset(&again.sa_mask);
    ::sigaction(SIGTSTP, &again, nullptr);
    if (was_taken && signal_tty >= 0) {
        ::tcsetattr(signal_tty, TCSANOW, &signal_raw);
        terminal_taken = 1;
    }
    resized = 1;
    errno = saved_errno;
}

constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void on_crash(int sig, siginfo_t* info, void*) {
    release_from_signal();
    // The handler before ours (the default, or a checker's) takes over.
    ::sigaction(sig, &crash_previous[sig], nullptr);
    if (info == nullptr || info->si_code <= 0 || sig == SIGABRT) ::raise(sig);
}

void install_signals() {
    struct sigaction a {};
    ::sigemptyset(&a.sa_mask);
    a.sa_handler = on_stop_signal;
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGINT}) {
        // A signal ignored by whoever started us (nohup, a background job)
        // stays ignored.
        struct sigaction before {};
        ::sigaction(sig, nullptr, &before);
        if (before.sa_handler != SIG_IGN) ::sigaction(sig, &a, nullptr);
    }
    a.sa_handler = on_resize;
    ::sigaction(SIGWINCH, &a, nullptr);
    a.sa_handler = on_suspend;
    ::sigaction(SIGTSTP, &a, nullptr);
    a.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &a, nullptr);
    ::sigaction(SIGXFSZ, &a, nullptr);  // a file-size limit makes writes short: "Disk full"
    struct sigaction c {};
    ::sigemptyset(&c.sa_mask);
    c.sa_sigaction = on_crash;
    c.sa_flags = SA_SIGINFO | SA_NODEFER;
    for (int sig : crash_signals) ::sigaction(sig, &c, &crash_previous[sig]);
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

void build_environment(Host& h) {
    // The strings, the empty string that ends them, the word 1 and the
    // program's path; within the 64 KiB that the block's offsets reach.
    constexpr size_t limit = 65535;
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

bool colorterm_is_truecolor() {
    const char* c = ::getenv("COLORTERM");
    return c != nullptr && (::strcmp(c, "truecolor") == 0 || ::strcmp(c, "24bit") == 0);
}

}  // namespace

Host& machine_state() {
    return the_host;
}

int64_t now_ms() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

std::array<uint8_t, 4000>& console_video() {
    return the_host.monochrome ? the_host.mono_video : the_host.color_video;
}

void start_machine(int argc, char** argv) {
    Host& h = the_host;
    ::setlocale(LC_CTYPE, "");
    bool utf8 = ::strcmp(::nl_langinfo(CODESET), "UTF-8") == 0;

    std::string cwd = current_directory();
    h.program_path = resolve_program_path(argc > 0 && argv[0] != nullptr ? argv[0] : "", cwd, ::getenv("PATH"));
    if (h.program_path.empty()) {
        std::vector<char> link(4096);
        ssize_t n = ::readlink("/proc/self/exe", link.data(), link.size() - 1);
        if (n > 0) h.program_path.assign(link.data(), static_cast<size_t>(n));
    }
    build_environment(h);

    h.stdin_console = ::isatty(0) == 1;
    h.stdout_console = ::isatty(1) == 1;
    h.tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (h.tty < 0 && h.stdout_console) h.tty = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
    if (h.tty < 0 && h.stdin_console) h.tty = ::fcntl(0, F_DUPFD_CLOEXEC, 3);
    h.keys_from_tty = h.tty >= 0 && h.stdin_console;

    TerminalCaps caps = read_terminal_caps(h.tty);
    h.monochrome = caps.colors < 8;
    RenderSettings& s = h.renderer.settings;
    s.depth = h.monochrome               ? ColorDepth::monochrome
              : colorterm_is_truecolor() ? ColorDepth::truecolor
              : caps.colors >= 16        ? ColorDepth::ansi16
                                         : ColorDepth::ansi8;
    s.utf8 = utf8;
    s.cursor_styles = caps.cursor_styles;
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

void take_terminal() {
    Host& h = the_host;
    if (h.tty < 0 || h.raw) return;
    if (::tcgetattr(h.tty, &h.saved) != 0) return;
    termios t = h.saved;
    // Every key as it is typed, nothing echoed; Ctrl+C and Ctrl+\ still
    // stop the program and Ctrl+Z still suspends it.
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK | INPCK);
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    signal_tty = h.tty;
    signal_saved = h.saved;
    signal_raw = t;
    std::string release = release_sequence(h.renderer);
    release_length = std::min(release.size(), sizeof release_bytes);
    ::memcpy(release_bytes, release.data(), release_length);
    if (::tcsetattr(h.tty, TCSANOW, &t) != 0) return;
    h.raw = true;
    terminal_taken = 1;
}

void release_terminal() {
    Host& h = the_host;
    if (!h.raw) return;
    if (h.drawn) {
        std::string out = release_sequence(h.renderer);
        write_all(h.tty, out.data(), out.size());
    }
    terminal_taken = 0;
    ::tcsetattr(h.tty, TCSANOW, &h.saved);
    h.raw = false;
}

void update_display(bool place_cursor) {
    Host& h = the_host;
    if (h.tty < 0) return;
    if (resized) {
        resized = 0;
        read_window_size(h);
        h.renderer.valid = false;
        if (h.drawn) h.dirty = true;
    }
    if (!h.dirty && !place_cursor && h.pending.empty()) return;
    std::string out;
    out.swap(h.pending);
    if (h.dirty || (place_cursor && h.drawn)) {
        const auto& page = console_video();
        bool visible = (h.cursor_shape & 0x2000) == 0 && (h.cursor_shape >> 8 & 0x1F) <= (h.cursor_shape & 0x1F);
        int height = (h.cursor_shape & 0x1F) - (h.cursor_shape >> 8 & 0x1F) + 1;
        int style = h.cursor_shape == h.start_shape ? 0 : height <= 3 ? 4 : 2;
        Frame f{page.data(), h.cursor_row, h.cursor_column, visible, style};
        out += render(h.renderer, f, place_cursor);
        h.drawn = true;
        h.dirty = false;
        // A signal now leaves the terminal with this cursor style reset too.
        std::string release = release_sequence(h.renderer);
        if (release.size() <= sizeof release_bytes) {
            release_length = 0;
            ::memcpy(release_bytes, release.data(), release.size());
            release_length = release.size();
        }
    }
    if (!out.empty()) write_all(h.tty, out.data(), out.size());
}

void pump_keys(int timeout_ms) {
    Host& h = the_host;
    int64_t deadline = key_deadline(h.decoder);
    if (deadline >= 0) {
        int64_t left = deadline - now_ms();
        if (left < timeout_ms) timeout_ms = static_cast<int>(left < 0 ? 0 : left);
    }
    if (!h.keys_from_tty) {
        if (timeout_ms > 0) {
            timespec t{0, static_cast<long>(timeout_ms) * 1000000};
            ::nanosleep(&t, nullptr);
        }
        return;
    }
    pollfd p{h.tty, POLLIN, 0};
    int ready = ::poll(&p, 1, timeout_ms);
    if (ready > 0 && (p.revents & POLLIN) != 0) {
        char buffer[256];
        ssize_t n = ::read(h.tty, buffer, sizeof buffer);
        if (n > 0) decode_keys(h.decoder, std::string_view(buffer, static_cast<size_t>(n)), now_ms(), h.keys);
    } else if (ready > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        // The terminal has gone away: no key will ever come, so waiting
        // must not spin.
        h.keys_from_tty = false;
    }
    expire_keys(h.decoder, now_ms(), h.keys);
}

}  // namespace host
