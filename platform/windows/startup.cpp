// The start of a program on the Windows machine: the machine set up as DOS
// and the BIOS would leave it (environment block, BIOS data, blank video
// pages), the console taken. The program's path is the module's own
// (GetModuleFileNameW), never the current folder's.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/emulated_pc/environment_block.h"
#include "platform/emulated_pc/pc.h"
#include "platform/native/notes.h"
#include "platform/native/process.h"
#include "platform/native/program_path.h"
#include "platform/native/start.h"
#include "platform/windows/state.h"

namespace windows_machine {

namespace {

bool is_console(DWORD which) {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(which), &mode) != FALSE;
}

// Every environment string Windows passed, as UTF-8, each name in capitals
// as DOS keeps them: Windows' names carry no case ("ComSpec"), and the
// programs look for "COMSPEC". The "=C:=C:\..." entries that cmd.exe keeps
// for each drive's folder are strings like any.
std::vector<std::string> environment_strings() {
    std::vector<std::string> strings;
    wchar_t* block = ::GetEnvironmentStringsW();
    if (block == nullptr) return strings;
    for (const wchar_t* s = block; *s != 0; s += ::wcslen(s) + 1) {
        std::string text = utf8(s);
        for (size_t i = 1; i < text.size() && text[i] != '='; ++i)
            if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
        if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
        strings.push_back(text);
    }
    ::FreeEnvironmentStringsW(block);
    return strings;
}

}  // namespace

}  // namespace windows_machine

namespace w = windows_machine;

std::string native::find_program_path(int, char**) {
    // However long: the buffer grows until the whole path fits.
    for (DWORD size = MAX_PATH;; size *= 2) {
        std::wstring path(size, L'\0');
        DWORD n = ::GetModuleFileNameW(nullptr, path.data(), size);
        if (n == 0) return {};
        if (n < size) return w::utf8(path.substr(0, n));
        if (size > 0x10000) return {};
    }
}

std::string native::current_directory() {
    DWORD n = ::GetCurrentDirectoryW(0, nullptr);
    if (n == 0) return {};
    std::wstring path(n, L'\0');
    n = ::GetCurrentDirectoryW(n, path.data());
    path.resize(n);
    // The folder's own path, without the "\" a drive's root ends with.
    if (!path.empty() && path.back() == L'\\') path.pop_back();
    return w::utf8(path);
}

void native::start_machine(int argc, char** argv, bool with_terminal) {
    w::State& s = w::state();
    emulated_pc::Pc& pc = emulated_pc::machine_pc();
    std::string& path = notes().program_path;
    path = find_program_path(argc, argv);
    if (path.empty()) path = unreachable_program_path;
    process().environment =
        emulated_pc::environment_block(w::environment_strings(), path, emulated_pc::no_environment_limit);
    s.stdin_console = with_terminal && w::is_console(STD_INPUT_HANDLE);
    s.stdout_console = with_terminal && w::is_console(STD_OUTPUT_HANDLE);
    // Without the console (the command-line face) DOS's standard output,
    // which only the error report writes to, is kept for the run's one line
    // on standard error, as on Linux.
    notes().stdout_kept = !with_terminal;
    // The console is a colour one: the PC in its colour text mode.
    pc.video_mode = emulated_pc::color_mode;
    pc.cursor_shape = emulated_pc::color_cursor_shape;
    emulated_pc::fill_bios_data(pc);
    if (with_terminal) w::take_console();
}
