// The Windows console as the PC's screen and keyboard: a screen buffer of
// the program's own, active while it runs, takes the emulated PC's page
// cell for cell (WriteConsoleOutputW: code page 437's glyphs by their
// Unicode points, the attribute byte as the console's colour bits, which
// are the PC's); the console's input events become BIOS key words and the
// mouse driver's clicks. The user's screen buffer, modes and cursor come
// back at every end: the program's own, Ctrl+C, Ctrl+Break, the window
// closed.
#include <stdlib.h>
#include <windows.h>

#include <string>

#include "platform/console/cp437.h"
#include "platform/console/size_notice.h"
#include "platform/emulated_pc/pc.h"
#include "platform/machine.h"
#include "platform/native/notes.h"
#include "platform/windows/clicks.h"
#include "platform/windows/key_words.h"
#include "platform/windows/state.h"

namespace windows_machine {

namespace {

constexpr int page_columns = 80;
constexpr int page_rows = emulated_pc::page_rows;

// How a Ctrl+C or Ctrl+Break ends a console program on Windows.
constexpr UINT control_c_exit = 0xC000013A;

// The window's size: the part of the screen buffer on view.
void read_window(Console& c) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    HANDLE buffer = c.taken ? c.screen : c.user;
    if (!::GetConsoleScreenBufferInfo(buffer, &info)) return;
    c.columns = info.srWindow.Right - info.srWindow.Left + 1;
    c.rows = info.srWindow.Bottom - info.srWindow.Top + 1;
}

// Our buffer as large as the window, so that the page starts at its top
// left corner and no scroll bar shows another part. A change of the
// buffer's size is itself a size event: the buffer changes only when the
// window has, so that the event does not come back without end.
void fit_buffer(Console& c, bool first) {
    const int columns = c.columns, rows = c.rows;
    read_window(c);
    if (!first && columns == c.columns && rows == c.rows) return;
    COORD size{static_cast<SHORT>(c.columns), static_cast<SHORT>(c.rows)};
    ::SetConsoleScreenBufferSize(c.screen, size);
    SMALL_RECT window{0, 0, static_cast<SHORT>(c.columns - 1), static_cast<SHORT>(c.rows - 1)};
    ::SetConsoleWindowInfo(c.screen, TRUE, &window);
    c.dirty = true;
}

// The cursor as the console shows it: hidden by bit 5 of the start line,
// else as tall as its scan lines are of the adapter's cell.
CONSOLE_CURSOR_INFO cursor_info(uint16_t shape) {
    const int start = (shape >> 8) & 0x1F, end = shape & 0x1F;
    const bool hidden = (shape & 0x2000) != 0 || start > end;
    int percent = (end - start + 1) * 100 / 8;
    percent = percent < 1 ? 1 : percent > 100 ? 100 : percent;
    return CONSOLE_CURSOR_INFO{static_cast<DWORD>(percent), hidden ? FALSE : TRUE};
}

void give_back(Console& c) {
    if (c.input_mode_saved) ::SetConsoleMode(c.input, c.input_mode);
    if (c.taken && c.user != INVALID_HANDLE_VALUE) ::SetConsoleActiveScreenBuffer(c.user);
    c.taken = false;
}

// Ctrl+C, Ctrl+Break and the window's close box end the program as they
// end any console program, with the console given back; the file is
// written only at the program's own end, so it stays as it was.
BOOL WINAPI on_control(DWORD event) {
    give_back(state().console);
    ::ExitProcess(event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? control_c_exit : 1);
    return TRUE;
}

void add_key(const KEY_EVENT_RECORD& e) {
    ConsoleKey key{e.bKeyDown != FALSE, e.wVirtualKeyCode, static_cast<uint16_t>(e.uChar.UnicodeChar),
                   e.dwControlKeyState};
    uint16_t word = bios_key_word(key, pc_console::unicode_to_cp437(key.character));
    if (word == 0) return;
    for (WORD i = 0; i < (e.wRepeatCount > 0 ? e.wRepeatCount : 1); ++i) emulated_pc::machine_pc().keys.push_back(word);
}

void add_mouse(Console& c, const MOUSE_EVENT_RECORD& e) {
    if (!c.mouse) return;
    ConsoleMouse event{e.dwButtonState, e.dwEventFlags, static_cast<uint16_t>(e.dwMousePosition.X),
                       static_cast<uint16_t>(e.dwMousePosition.Y)};
    Click click = take_mouse_event(c.click_state, event);
    if (click.made) c.clicks.emplace_back(click.row, click.column);
}

}  // namespace

void take_console() {
    Console& c = state().console;
    c.input = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
    c.user = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (c.input == INVALID_HANDLE_VALUE || c.user == INVALID_HANDLE_VALUE) return;
    ::SetConsoleCtrlHandler(on_control, TRUE);
    if (::GetConsoleMode(c.input, &c.input_mode)) {
        c.input_mode_saved = true;
        // Keys one at a time, clicks and size changes as events; QuickEdit
        // off, so that a click is the program's and selects nothing.
        ::SetConsoleMode(c.input,
                         ENABLE_PROCESSED_INPUT | ENABLE_MOUSE_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
    }
    c.screen = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (c.screen == INVALID_HANDLE_VALUE) return;
    c.taken = ::SetConsoleActiveScreenBuffer(c.screen) != FALSE;
    if (c.taken) fit_buffer(c, true);
}

namespace {

// The page as the console's cells, the notice of a small window on its top
// row; the part that fits a window of `columns` x `rows` is the region to
// write.
SMALL_RECT page_cells(const Console& c, CHAR_INFO* cells) {
    const emulated_pc::Page& page = emulated_pc::console_page(emulated_pc::machine_pc());
    const int columns = c.columns < page_columns ? c.columns : page_columns;
    const int rows = c.rows < page_rows ? c.rows : page_rows;
    for (int i = 0; i < page_columns * page_rows; ++i) {
        uint32_t glyph = pc_console::cp437_to_unicode(page[2 * i]);
        cells[i].Char.UnicodeChar = static_cast<WCHAR>(glyph);
        // The console's colour bits are the PC's: blue, green, red and
        // intensity of the foreground, then of the background. Bit 7 is the
        // background's intensity there, blink on the PC: it is left off.
        cells[i].Attributes = static_cast<WORD>(page[2 * i + 1] & 0x7F);
    }
    int free = 0;  // blanks at the end of the visible top row
    while (free < columns && cells[columns - 1 - free].Char.UnicodeChar == L' ' &&
           cells[columns - 1 - free].Attributes == 0x07)
        ++free;
    std::u32string notice = pc_console::size_notice(c.columns, c.rows, free, U'\u00d7');
    for (size_t i = 0; i < notice.size(); ++i) {
        CHAR_INFO& cell = cells[columns - static_cast<int>(notice.size()) + static_cast<int>(i)];
        cell.Char.UnicodeChar = static_cast<WCHAR>(notice[i]);
        cell.Attributes = pc_console::size_notice_attribute;
    }
    return SMALL_RECT{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
}

}  // namespace

void update_display() {
    Console& c = state().console;
    if (!c.taken || !c.dirty) return;
    c.dirty = false;
    emulated_pc::Pc& pc = emulated_pc::machine_pc();
    CHAR_INFO cells[page_columns * page_rows];
    SMALL_RECT region = page_cells(c, cells);
    ::WriteConsoleOutputW(c.screen, cells, COORD{page_columns, page_rows}, COORD{0, 0}, &region);
    CONSOLE_CURSOR_INFO cursor = cursor_info(pc.cursor_shape);
    if (pc.cursor_row > region.Bottom || pc.cursor_column > region.Right) cursor.bVisible = FALSE;
    ::SetConsoleCursorInfo(c.screen, &cursor);
    ::SetConsoleCursorPosition(c.screen, COORD{pc.cursor_column, pc.cursor_row});
}

void release_console() {
    Console& c = state().console;
    if (c.taken) {
        // The program's own end leaves its last page where the user's
        // window shows, and the cursor where the program left it, as a
        // program that draws on the user's own screen does (TAVROKEY's new
        // key stays in view); the end by Ctrl+C or by the window's close
        // gives the user's screen back as it was.
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (::GetConsoleScreenBufferInfo(c.user, &info)) {
            CHAR_INFO cells[page_columns * page_rows];
            SMALL_RECT region = page_cells(c, cells);
            const SHORT top = info.srWindow.Top, left = info.srWindow.Left;
            SMALL_RECT at{left, top, static_cast<SHORT>(left + region.Right), static_cast<SHORT>(top + region.Bottom)};
            ::WriteConsoleOutputW(c.user, cells, COORD{page_columns, page_rows}, COORD{0, 0}, &at);
            const emulated_pc::Pc& pc = emulated_pc::machine_pc();
            ::SetConsoleCursorPosition(
                c.user, COORD{static_cast<SHORT>(left + pc.cursor_column), static_cast<SHORT>(top + pc.cursor_row)});
        }
    }
    give_back(c);
}

void pump_input(int timeout_ms) {
    Console& c = state().console;
    update_display();
    if (c.input == INVALID_HANDLE_VALUE || !c.input_mode_saved) {
        if (timeout_ms < 0) {
            // No console to read a key from: the wait would never end.
            std::string line = native::notes().program_name + ": the program's screen needs a console window\n";
            DWORD written = 0;
            ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written,
                        nullptr);
            ::ExitProcess(1);
        }
        if (timeout_ms > 0) ::Sleep(static_cast<DWORD>(timeout_ms));
        return;
    }
    if (::WaitForSingleObject(c.input, timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms)) != WAIT_OBJECT_0)
        return;
    INPUT_RECORD records[64];
    DWORD count = 0;
    while (::GetNumberOfConsoleInputEvents(c.input, &count) && count > 0) {
        if (!::ReadConsoleInputW(c.input, records, 64, &count)) return;
        for (DWORD i = 0; i < count; ++i) {
            const INPUT_RECORD& r = records[i];
            if (r.EventType == KEY_EVENT) add_key(r.Event.KeyEvent);
            if (r.EventType == MOUSE_EVENT) add_mouse(c, r.Event.MouseEvent);
            if (r.EventType == WINDOW_BUFFER_SIZE_EVENT && c.taken) fit_buffer(c, false);
        }
    }
    update_display();
}

}  // namespace windows_machine
