// The terminal as the PC's screen and keyboard: taken into the program's
// mode and given back, the page drawn into it, its key bytes decoded into
// the BIOS keyboard buffer.
#include "platform/host/terminal.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <string>
#include <string_view>

#include "platform/emulated_pc/pc.h"
#include "platform/host/key_input.h"
#include "platform/host/signals.h"
#include "platform/host/write_all.h"

namespace host {

namespace {

// The cursor's way to a fresh line below the last row that shows anything
// besides the blanks of a cleared PC screen (7 on 0).
std::string fresh_line(const Renderer& renderer) {
    const Look blank = look_of(renderer.settings, ' ', 0x07);
    int rows = renderer.rows < page_rows ? renderer.rows : page_rows;
    int last = rows - 1;
    for (; last >= 0; --last) {
        const Look* row = &renderer.shown[static_cast<size_t>(last * page_columns)];
        if (std::any_of(row, row + page_columns, [&](const Look& l) { return l.glyph != 0 && !(l == blank); })) break;
    }
    if (last < 0) return {};
    if (last + 1 < renderer.rows) return "\x1b[" + std::to_string(last + 2) + "H";
    return "\x1b[" + std::to_string(renderer.rows) + "H\r\n";  // below the bottom row: one line up
}

// The signal handlers give the terminal back with the colours and cursor
// as they stand since the last update, the cursor then on a fresh line
// below the last row drawn.
void keep_release_bytes(const Terminal& t) {
    const Renderer& renderer = t.renderer;
    std::string release = release_sequence(renderer) + (t.mouse ? mouse_off : "");
    signals_know_release_bytes(release + fresh_line(renderer));
}

// The bytes that bring the terminal to the page and cursor as they stand.
std::string display_update(Terminal& t, emulated_pc::Pc& pc, bool place_cursor) {
    if (t.tty < 0) return {};
    if (!t.cursor_addressing) {
        // The program ends before it would show anything; at its end (or
        // before its child runs) there is nothing to show.
        if (t.dirty && !place_cursor) cannot_show_screen();
        return {};
    }
    if (window_resized()) {
        // Back from a suspension, which switched the mouse reports off.
        std::string again = t.mouse && t.raw ? mouse_on : "";
        t.pending.insert(0, again);
        read_window_size(t);
        t.renderer.valid = false;
        // After a suspension the terminal shows its own cursor again.
        t.renderer.cursor_visible = -1;
        t.renderer.cursor_style = 0;
        if (t.drawn) t.dirty = true;
    }
    if (!t.dirty && !place_cursor && t.pending.empty()) return {};
    std::string out;
    out.swap(t.pending);
    if (t.dirty || (place_cursor && t.drawn)) {
        const auto& page = emulated_pc::console_page(pc);
        uint16_t shape = pc.cursor_shape;
        bool visible = (shape & 0x2000) == 0 && (shape >> 8 & 0x1F) <= (shape & 0x1F);
        int height = (shape & 0x1F) - (shape >> 8 & 0x1F) + 1;
        int style = shape == t.start_shape ? 0 : height <= 3 ? 4 : 2;
        Frame f{page.data(), pc.cursor_row, pc.cursor_column, visible, style};
        out += render(t.renderer, f, place_cursor);
        t.drawn = true;
        t.dirty = false;
        // A signal now leaves the terminal with this cursor style reset too.
        keep_release_bytes(t);
    }
    return out;
}

}  // namespace

int64_t now_ms() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void take_terminal() {
    Terminal& term = terminal();
    if (term.tty < 0 || term.raw) return;
    // The modes are read once, before anything of ours (or of a program we
    // start) changes them; each end gives exactly those back.
    if (!term.modes_saved && ::tcgetattr(term.tty, &term.saved) != 0) return;
    term.modes_saved = true;
    termios t = term.saved;
    // Every key as it is typed, nothing echoed; Ctrl+C and Ctrl+\ still
    // stop the program and Ctrl+Z still suspends it.
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK | INPCK);
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the renderer's bytes as they are: a line feed only moves down
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    signals_know_terminal(term.tty, term.saved, t);
    keep_release_bytes(term);
    if (::tcsetattr(term.tty, TCSANOW, &t) != 0) return;
    term.raw = true;
    set_terminal_taken(true);
    if (term.mouse) write_all(term.tty, mouse_on, sizeof mouse_on - 1);
}

void ask_for_mouse_reports() {
    Terminal& t = terminal();
    if (t.mouse) return;
    t.mouse = true;
    keep_release_bytes(t);
    write_all(t.tty, mouse_on, sizeof mouse_on - 1);
}

bool mouse_reports_wanted(bool has_kmous, const char* term, const char* tav_mouse) {
    if (tav_mouse != nullptr && std::string_view(tav_mouse) == "off") return false;
    if (has_kmous) return true;
    std::string_view name = term != nullptr ? term : "";
    // Terminals that speak xterm's mouse protocol whatever their entry says.
    for (std::string_view kind : {"xterm", "screen", "tmux", "rxvt", "alacritty", "foot", "kitty", "wezterm"})
        if (name.substr(0, kind.size()) == kind) return true;
    return false;
}

void release_terminal(bool after_report) {
    Terminal& t = terminal();
    // The last update and the bytes that give the terminal back go out in
    // one write.
    std::string out = display_update(t, emulated_pc::machine_pc(), true);
    if (t.raw && t.drawn) out += release_sequence(t.renderer, true);
    // After the colours are reset, so that the cleared rows take the
    // terminal's own.
    if (t.raw && t.drawn && after_report) out += t.renderer.settings.erase_display ? "\x1b[J" : fresh_line(t.renderer);
    if (t.raw && t.mouse) out += mouse_off;
    if (!out.empty()) write_all(t.tty, out.data(), out.size());
    if (!t.raw) return;
    set_terminal_taken(false);
    ::tcsetattr(t.tty, TCSANOW, &t.saved);
    t.raw = false;
}

void update_display(bool place_cursor) {
    Terminal& t = terminal();
    std::string out = display_update(t, emulated_pc::machine_pc(), place_cursor);
    if (!out.empty()) write_all(t.tty, out.data(), out.size());
}

void pump_keys(int timeout_ms) {
    KeyInput& k = key_input();
    std::deque<uint16_t>& keys = emulated_pc::machine_pc().keys;
    int tty = terminal().tty;
    int64_t deadline = key_deadline(k.decoder);
    if (deadline >= 0) {
        // A lone Esc becomes a key when its delay runs out.
        int64_t left = deadline - now_ms();
        if (left < 0) left = 0;
        if (timeout_ms < 0 || left < timeout_ms) timeout_ms = static_cast<int>(left);
    }
    // The signals that ask for a redraw (a new window size, the return from
    // a suspension) are held back from before the last look at them until
    // the wait itself, which lets them in: one that comes in between ends
    // the wait instead of waiting with it.
    sigset_t redraw_signals, before;
    ::sigemptyset(&redraw_signals);
    for (int sig : {SIGWINCH, SIGTSTP, SIGCONT}) ::sigaddset(&redraw_signals, sig);
    ::sigprocmask(SIG_BLOCK, &redraw_signals, &before);
    update_display();
    timespec limit{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1000000};
    pollfd p{tty, POLLIN, 0};
    int ready = ::ppoll(&p, k.from_tty ? 1 : 0, timeout_ms < 0 ? nullptr : &limit, &before);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    if (ready > 0 && (p.revents & POLLIN) != 0) {
        char buffer[256];
        ssize_t n = ::read(tty, buffer, sizeof buffer);
        if (n > 0) decode_keys(k.decoder, std::string_view(buffer, static_cast<size_t>(n)), now_ms(), keys);
        // A terminal that is ready and yields nothing (end of file, EIO)
        // has been hung up.
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) terminal_gone();
    } else if (ready > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        terminal_gone();
    }
    expire_keys(k.decoder, now_ms(), keys);
}

}  // namespace host
