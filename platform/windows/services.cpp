// The services of platform/machine.h on Windows that need no file system:
// DOS's drive, clock, memory and end (the version and the environment
// block are platform/native/dos_services.cpp), its
// standard handles; the BIOS's and the video's, where they differ from the
// emulated PC's own (a changed page or cursor marks the console for the
// next update, the key buffer is fed by the console's input events); the
// mouse driver over the console's mouse events.
#include <stdlib.h>
#include <windows.h>

#include <string>

#include "platform/emulated_pc/pc.h"
#include "platform/emulated_pc/teletype.h"
#include "platform/machine.h"
#include "platform/native/notes.h"
#include "platform/native/process.h"
#include "platform/native/program_path.h"
#include "platform/windows/state.h"

namespace w = windows_machine;
using emulated_pc::machine_pc;

namespace {

void write_handle(DWORD which, const void* data, size_t length) {
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(which), data, static_cast<DWORD>(length), &written, nullptr);
}

// A byte of DOS's redirected standard output: kept without the console
// (platform/native/notes.h), written otherwise.
void write_stdout(uint8_t byte) {
    native::Notes& n = native::notes();
    if (n.stdout_kept) {
        n.kept_output += static_cast<char>(byte);
        return;
    }
    write_handle(STD_OUTPUT_HANDLE, &byte, 1);
}

}  // namespace

namespace machine {

uint8_t current_drive() {
    std::string folder = native::current_directory();
    char letter = folder.empty() ? 'C' : folder[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    return letter >= 'A' && letter <= 'Z' ? static_cast<uint8_t>(letter - 'A') : 2;
}

PathRules path_rules() {
    return PathRules{true, '\\'};
}

TimeOfDay time_of_day() {
    SYSTEMTIME t{};
    ::GetLocalTime(&t);
    return TimeOfDay{static_cast<uint8_t>(t.wHour), static_cast<uint8_t>(t.wMinute),
                     static_cast<uint8_t>(t.wSecond > 59 ? 59 : t.wSecond), static_cast<uint8_t>(t.wMilliseconds / 10)};
}

void idle(uint16_t hundredths) {
    // Waiting for a key or the time: the settings file is no longer the
    // program's alone meanwhile.
    w::unlock_files();
    w::pump_input(hundredths == wait_for_input ? -1 : hundredths * 10);
}

uint16_t shrink_memory() {
    return 0;
}

[[noreturn]] void terminate(uint8_t status) {
    w::State& s = w::state();
    if (s.stdout_return_held) write_stdout('\r');
    s.stdout_return_held = false;
    w::release_console();
    const std::string& line = native::notes().farewell;
    if (!line.empty()) write_handle(STD_ERROR_HANDLE, line.data(), line.size());
    ::ExitProcess(status);
}

bool stdin_is_console() {
    return w::state().stdin_console;
}
bool stdout_is_console() {
    return w::state().stdout_console;
}

void stdout_byte(uint8_t byte) {
    w::State& s = w::state();
    if (s.stdout_console) {
        // The BIOS teletype, at the cursor of the page.
        w::state().console.dirty = true;
        if (emulated_pc::teletype(machine_pc(), byte)) bell();
        return;
    }
    // Redirected, a line ends as on Linux: a carriage return waits to see
    // whether a line feed follows it.
    bool held = s.stdout_return_held;
    s.stdout_return_held = byte == '\r';
    if (held && byte != '\n') write_stdout('\r');
    if (byte != '\r') write_stdout(byte);
}

int16_t stdin_byte() {
    w::unlock_files();  // the read may wait
    w::update_display();
    uint8_t byte = 0;
    DWORD n = 0;
    if (!::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &n, nullptr) || n == 0) return -1;
    return byte;
}

void set_cursor_position(uint8_t row, uint8_t column) {
    if (row >= emulated_pc::page_rows || column >= 80) return;
    if (emulated_pc::set_cursor(machine_pc(), row, column)) w::state().console.dirty = true;
}

void set_cursor_shape(uint16_t shape) {
    if (emulated_pc::set_cursor_shape(machine_pc(), shape)) w::state().console.dirty = true;
}

bool take_key(uint16_t& key_word) {
    if (machine_pc().keys.empty()) w::pump_input(0);
    return emulated_pc::take_key(machine_pc(), key_word);
}

void bell() {
    ::MessageBeep(MB_OK);
}

// The console window has no display to turn off.
void hold_display(bool) {}

uint8_t video_load(uint16_t segment, uint16_t offset) {
    return emulated_pc::load_page_byte(machine_pc(), segment, offset);
}

void video_store(uint16_t segment, uint16_t offset, uint8_t value) {
    if (emulated_pc::store_page_byte(machine_pc(), segment, offset, value)) w::state().console.dirty = true;
}

bool mouse_reset() {
    w::Console& c = w::state().console;
    if (!c.taken || !w::state().stdin_console) return false;
    c.mouse = true;
    c.click_state = w::ClickState{};
    c.clicks.clear();
    return true;
}

void mouse_show() {}
void mouse_hide() {}

bool take_click(uint8_t& row, uint8_t& column) {
    w::Console& c = w::state().console;
    if (!c.mouse) return false;
    if (c.clicks.empty()) w::pump_input(0);
    if (c.clicks.empty()) return false;
    row = c.clicks.front().first;
    column = c.clicks.front().second;
    c.clicks.pop_front();
    return true;
}

}  // namespace machine
