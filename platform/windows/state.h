// The Windows machine's state, one struct a concern, and the pieces of it
// that its services share: the console that stands in for the PC's screen
// and keyboard, and the files the program has open by handle. The
// emulated PC (platform/emulated_pc/pc.h) and the notes and process of the
// command-line face (platform/native/notes.h, process.h) are the rest.
#pragma once

#include <stdint.h>
#include <windows.h>

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/windows/clicks.h"
#include "platform/windows/file_rules.h"

namespace windows_machine {

struct Console {
    HANDLE input = INVALID_HANDLE_VALUE;   // the console's input: keys, clicks, size changes
    HANDLE user = INVALID_HANDLE_VALUE;    // the screen buffer the user had, active again at the end
    HANDLE screen = INVALID_HANDLE_VALUE;  // the program's own screen buffer while it runs
    DWORD input_mode = 0;                  // the input's modes at start, given back at the end
    bool input_mode_saved = false;
    bool taken = false;  // our screen buffer is the active one
    bool dirty = true;   // the page or the cursor changed since the last update
    int columns = 80;    // the window, as the console last told it
    int rows = 25;
    bool mouse = false;  // the driver was reset: clicks are taken
    ClickState click_state;
    std::deque<std::pair<uint8_t, uint8_t>> clicks;  // row, column
};

struct OpenFile {
    HANDLE handle;
    uint8_t access;
    uint64_t position = 0;    // the handle's file position: reads and writes go there
    std::string path;         // as opened (UTF-8), for the line that names a failure
    FileIdentity identity{};  // what it was when opened, for the same-file check
    bool locked = false;      // holds its lock from a read or write until the program waits
    bool checked = false;     // its path was seen to name it still, since the lock was taken
};

// A file this run made, as the run last left it: a delete takes it away
// only while it is that file and no other program has written it since.
struct CreatedFile {
    FileIdentity identity;
    uint64_t written;  // its last write time at the run's last close of it
};

struct State {
    Console console;
    std::map<uint16_t, OpenFile> files;
    std::vector<CreatedFile> created;
    uint16_t next_handle = 5;  // DOS's first handle after the five standard ones
    bool stdin_console = false;
    bool stdout_console = false;
    bool stdout_return_held = false;
};

State& state();

// UTF-8 and the wide characters of the Win32 calls.
std::wstring wide(const std::string& text);
std::string utf8(const std::wstring& text);

// Sends what changed on the page to the console.
void update_display();
// Sends what is not yet drawn, then waits until an input event comes
// (turning keys and clicks into the keyboard buffer and the driver's
// clicks), the window changes or `timeout_ms` pass (-1: no limit; 0: only
// a look).
void pump_input(int timeout_ms);
void take_console();
void release_console();

// Gives up the lock of every open file: the program is about to wait or to
// start another program, which may need the file itself.
void unlock_files();

}  // namespace windows_machine
