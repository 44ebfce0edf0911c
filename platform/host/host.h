// The Linux machine's state: the terminal that stands in for the PC's
// screen and keyboard, the emulated video pages and BIOS data, the open
// files and the environment block.
#pragma once

#include <stdint.h>
#include <sys/types.h>
#include <termios.h>

#include <array>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/host/key_decoder.h"
#include "platform/host/renderer.h"
#include "platform/machine.h"

namespace host {

struct OpenFile {
    int fd;
    uint8_t access;
    bool write_protected;  // on a read-only file system: reads only, writes fail as on a protected disk
    off_t position = 0;    // the handle's file position: reads and writes go there by pread/pwrite
    std::string path;      // as opened, for the line that names a failure
};

struct Host {
    // ---- terminal
    int tty = -1;  // drawn into; keys read from it while standard input is the console
    bool keys_from_tty = false;
    bool raw = false;               // the terminal is in our mode
    bool cursor_addressing = true;  // the terminal can show the page at all
    termios saved{};                // the terminal's modes at start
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
    int stdout_fd = 1;                // DOS's standard output when it is no console: the error report
    bool stdout_return_held = false;  // a carriage return for redirected output, waiting for its line feed
    bool stdout_line_begun = false;   // on standard error (stdout_fd 2): the line has its name and a character
    std::vector<uint8_t> stdin_buffer;
    size_t stdin_at = 0;
    bool stdin_ended = false;

    // ---- what went wrong, for the line on standard error at the end
    std::string program_name;  // "tavcolor": the program's name on Linux, which the line begins with
    std::string failed_path;   // the file of the last file call that failed
    int failed_errno = 0;      // its reason; 0 once a later open succeeded
    int exec_errno = 0;        // why the last load-and-execute did not start
    std::string farewell;      // written to standard error once the terminal is released
};

Host& machine_state();

// The file a DOS name stands for on Linux: as written, or the entry of its
// directory that differs only in case ("TAVDATA").
std::string name_on_disk(const std::string& path);

// The path of the running program, by which it was started where that
// path names it (platform/host/program_path.h); empty when no path can be
// shown to be the running program.
std::string find_program_path(int argc, char** argv);

// The start code's part: sets up the machine for the program. Without the
// terminal (the command-line face) no terminal is opened or taken, neither
// standard handle counts as the console, and the error report goes to
// standard error.
void start_machine(int argc, char** argv, bool with_terminal = true);

// A terminal that cannot move its cursor cannot show the program's
// screen: one line on standard error, and the program ends with status 1.
[[noreturn]] void cannot_show_screen();

// The terminal's size in rows and columns, for the renderer.
void read_window_size(Host& h);

// Sends what changed on the page to the terminal in one write.
void update_display(bool place_cursor = false);

// Sends what is not yet drawn, then waits until key bytes come (decoding
// them into the keyboard buffer), a lone Esc's delay runs out, a signal
// comes or `timeout_ms` pass (-1: no limit; 0: only a look).
void pump_keys(int timeout_ms);

// The terminal as it was before the program: modes, colours, cursor; the
// last update (the cursor placed) and the colours and cursor given back go
// out in one write.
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
