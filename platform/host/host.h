// The Linux machine's state: the terminal that stands in for the PC's
// screen and keyboard, the emulated video pages and BIOS data, the open
// files and the environment block.
#pragma once

#include <stdint.h>
#include <termios.h>

#include <array>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/host/key_decoder.h"
#include "platform/host/renderer.h"

namespace host {

struct OpenFile {
    int fd;
    uint8_t access;
    bool write_protected;  // on a read-only file system: reads only, writes fail as on a protected disk
};

struct Host {
    // ---- terminal
    int tty = -1;  // drawn into; keys read from it while standard input is the console
    bool keys_from_tty = false;
    bool raw = false;  // the terminal is in our mode
    bool cursor_addressing = true;  // the terminal can show the page at all
    termios saved{};   // the terminal's modes at start
    bool modes_saved = false;
    Renderer renderer;
    bool drawn = false;   // something has been drawn: the screen is ours
    bool dirty = false;   // the page or the cursor changed since the last update
    std::string bell;     // the terminal's bell
    std::string pending;  // bytes for the next update (bells)

    // ---- keyboard
    KeyDecoder decoder;
    std::deque<uint16_t> keys;  // the BIOS keyboard buffer, oldest first

    // ---- display adapter and BIOS
    bool monochrome = false;
    std::array<uint8_t, 4000> mono_video{};
    std::array<uint8_t, 4000> color_video{};
    std::array<uint8_t, 256> bios{};
    uint8_t cursor_row = 0, cursor_column = 0;
    uint16_t cursor_shape = 0x0607;
    uint16_t start_shape = 0x0607;

    // ---- DOS
    std::string program_path;
    std::vector<uint8_t> environment;
    std::map<uint16_t, OpenFile> files;
    uint8_t last_critical = 0xFF;
    bool stdin_console = false;
    bool stdout_console = false;
    bool stdout_return_held = false;  // a carriage return for redirected output, waiting for its line feed
    std::vector<uint8_t> stdin_buffer;
    size_t stdin_at = 0;
    bool stdin_ended = false;
};

Host& machine_state();

// The start code's part: sets up the machine for the program.
void start_machine(int argc, char** argv);

// A terminal that cannot move its cursor cannot show the program's
// screen: one line on standard error, and the program ends with status 1.
[[noreturn]] void cannot_show_screen();

// The terminal's size in rows and columns, for the renderer.
void read_window_size(Host& h);

// Sends what changed on the page to the terminal in one write.
void update_display(bool place_cursor = false);

// Waits up to `timeout_ms` for key bytes and decodes what came.
void pump_keys(int timeout_ms);

// The terminal as it was before the program: modes, colours, cursor.
void release_terminal();
void take_terminal();

// Writes all of `data`, waiting while the terminal is busy, giving up when
// it is gone. Async-signal-safe.
void write_all(int fd, const char* data, size_t length);

// Writes the bytes that give the terminal its colours and cursor back, as
// they stand since the last update. Async-signal-safe: the signal handlers
// give the terminal back with the same bytes.
void write_release_bytes(int tty);

// The same, then the cursor at the start of a fresh line below the last
// row drawn: where the shell's prompt goes after an end by signal or a
// suspension. Async-signal-safe.
void write_end_by_signal_bytes(int tty);

std::array<uint8_t, 4000>& console_video();

// Milliseconds of a monotonic clock.
int64_t now_ms();

}  // namespace host
