// The terminal that stands in for the PC's screen: its modes, what the
// renderer has drawn into it, and the functions that take it, draw the
// emulated PC's page into it and give it back.
#pragma once

#include <stdint.h>
#include <termios.h>

#include <string>

#include "platform/host/renderer.h"

namespace host {

struct Terminal {
    int tty = -1;                   // drawn into; keys read from it while standard input is the console
    bool raw = false;               // the terminal is in our mode
    bool cursor_addressing = true;  // the terminal can show the page at all
    termios saved{};                // the terminal's modes at start
    bool modes_saved = false;
    Renderer renderer;
    bool drawn = false;             // something has been drawn: the screen is ours
    bool dirty = false;             // the page or the cursor changed since the last update
    std::string bell;               // the terminal's bell
    std::string pending;            // bytes for the next update (bells)
    uint16_t start_shape = 0x0607;  // the cursor's shape at start, shown in the terminal's own style
    // The terminal can report the mouse (terminfo's kmous, or an
    // xterm-like TERM) and TAV_MOUSE does not say "off".
    bool mouse_capable = false;
    bool mouse = false;  // its reports asked for: on while the terminal is ours
};

// Whether the terminal can report mouse clicks in xterm's way: its entry
// has a mouse key (kmous), or its TERM names a terminal of xterm's kind;
// TAV_MOUSE=off says no to either.
bool mouse_reports_wanted(bool has_kmous, const char* term, const char* tav_mouse);

// xterm's mouse modes: button presses and releases (1000) in the SGR form
// (1006), and the two off again.
constexpr char mouse_on[] = "\x1b[?1000h\x1b[?1006h";
constexpr char mouse_off[] = "\x1b[?1006l\x1b[?1000l";

// Asks the terminal for mouse reports from now on while it is ours: each
// giving back (release_terminal, the signal handlers) switches them off,
// each taking it again on.
void ask_for_mouse_reports();

Terminal& terminal();

// A terminal that cannot move its cursor cannot show the program's
// screen: one line on standard error, and the program ends with status 1.
[[noreturn]] void cannot_show_screen();

// The terminal's size in rows and columns, for the renderer.
void read_window_size(Terminal& t);

// Sends what changed on the page to the terminal in one write.
void update_display(bool place_cursor = false);

// The terminal as it was before the program: modes, colours, cursor; the
// last update (the cursor placed) and the colours and cursor given back go
// out in one write. After an error report (`after_report`) the rows from
// the cursor down are cleared too (or, on a terminal that cannot erase
// them, the cursor goes to a fresh line below the last row drawn): the
// screen the report was written over, such as the editor's palette, is no
// background for the lines on standard error and the shell's after it.
// Any other end leaves the last screen whole.
void release_terminal(bool after_report = false);
void take_terminal();

// Milliseconds of a monotonic clock.
int64_t now_ms();

}  // namespace host
