// Load and execute on Windows: the command interpreter (COMSPEC, cmd.exe)
// started with DOS's command tail as its command line, in the console the
// program shares with it, and waited for; its exit status is the child's
// return code. The settings file's lock and the console are given up
// meanwhile: the child opens the file and takes the console itself.
#include <windows.h>

#include <string>

#include "platform/machine.h"
#include "platform/native/notes.h"
#include "platform/native/own_interpreter.h"
#include "platform/native/process.h"
#include "platform/windows/file_rules.h"
#include "platform/windows/state.h"

namespace w = windows_machine;

namespace {

// How a Ctrl+C or Ctrl+Break ends a console program.
constexpr DWORD control_c_exit = 0xC000013A;

// The command line: the program's path in quotes, then the tail's text
// (which begins with its own blank) up to its carriage return.
std::wstring command_line(const std::string& path, const uint8_t* tail) {
    std::string text(reinterpret_cast<const char*>(tail + 1), tail[0]);
    size_t end = text.find('\r');
    if (end != std::string::npos) text.resize(end);
    return w::wide("\"" + path + "\"" + text);
}

}  // namespace

namespace machine {

uint16_t exec_program(const char* path, const uint8_t* tail, const Fcb&, const Fcb&) {
    w::unlock_files();
    w::update_display();
    std::wstring program = w::wide(path);
    std::wstring line = command_line(path, tail);
    // The child's environment is ours with the mark that names us.
    std::wstring mark = w::wide(native::parent_variable);
    ::SetEnvironmentVariableW(mark.c_str(), std::to_wstring(::GetCurrentProcessId()).c_str());
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION child{};
    BOOL started = ::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                    nullptr, nullptr, &start, &child);
    ::SetEnvironmentVariableW(mark.c_str(), nullptr);
    if (!started) {
        DWORD error = ::GetLastError();
        native::notes().exec_errno = w::errno_of(error);
        return w::dos_failure(w::FileCall::open, error).error;
    }
    ::CloseHandle(child.hThread);
    ::WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(child.hProcess, &status);
    ::CloseHandle(child.hProcess);
    w::state().console.dirty = true;
    native::process().child_return_code = status == control_c_exit
                                              ? static_cast<uint16_t>(child_end::control_c << 8 | 2)
                                              : static_cast<uint16_t>(status & 0xFF);
    return 0;
}

uint16_t child_return_code() {
    return native::process().child_return_code;
}

}  // namespace machine
