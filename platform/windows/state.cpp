// The Windows machine's state, which the services work on.
#include "platform/windows/state.h"

#include <fcntl.h>
#include <io.h>

#include "platform/emulated_pc/pc.h"
#include "platform/native/notes.h"
#include "platform/native/process.h"

namespace windows_machine {

namespace {

State the_state;
emulated_pc::Pc the_pc;
native::Process the_process;
native::Notes the_notes;

// Standard output and error carry the programs' lines byte for byte, as on
// Linux: a line ends in a line feed alone. The C library's text mode would
// put a carriage return before each, also before main, where --help
// answers.
struct BinaryStandardOutput {
    BinaryStandardOutput() {
        ::_setmode(1, _O_BINARY);
        ::_setmode(2, _O_BINARY);
    }
} binary_standard_output;

}  // namespace

State& state() {
    return the_state;
}

std::wstring wide(const std::string& text) {
    if (text.empty()) return {};
    int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace windows_machine

emulated_pc::Pc& emulated_pc::machine_pc() {
    return windows_machine::the_pc;
}
native::Process& native::process() {
    return windows_machine::the_process;
}
native::Notes& native::notes() {
    return windows_machine::the_notes;
}
