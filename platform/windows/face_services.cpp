// What the programs' command-line face asks of the machine beneath it
// (platform/native/: program_path.h, paths.h, process.h, own_interpreter.h,
// shown.h), in Windows terms: folders split at "\" or "/", names without case, the
// mark of a run beneath TAVFRESH.
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/native/own_interpreter.h"
#include "platform/native/paths.h"
#include "platform/native/process.h"
#include "platform/native/program_path.h"
#include "platform/native/shown.h"
#include "platform/native/start.h"
#include "platform/windows/posix_names.h"
#include "platform/windows/state.h"

namespace w = windows_machine;

namespace {

size_t last_separator(const std::string& path) {
    return path.find_last_of("\\/");
}

}  // namespace

// On Windows "\\" separates the folders of a path and cannot be in a
// name: it is shown as it is.
std::string native::shown(std::string_view text) {
    return escaped(text, true, false);  // the programs' code page is UTF-8 (their manifest)
}

std::string native::directory_of(const std::string& path) {
    size_t slash = last_separator(path);
    if (slash == std::string::npos) return ".";
    // A drive's root keeps its separator: "C:\".
    return slash == 0 || (slash == 2 && path[1] == ':') ? path.substr(0, slash + 1) : path.substr(0, slash);
}

// "C:\...", "\\server\..." or "\..." (the current drive's root).
bool native::is_absolute_path(const std::string& path) {
    bool drive = path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    return drive || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

bool native::is_program(const std::string& path) {
    DWORD attributes = ::GetFileAttributesW(w::wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string native::file_named_by(const char* path) {
    const Process::NamedFile& named = process().named_file;
    std::string p = path;
    size_t slash = last_separator(p);
    std::string last = slash == std::string::npos ? p : p.substr(slash + 1);
    bool stands = !named.file.empty() && ::_stricmp(named.stands_for.c_str(), last.c_str()) == 0;
    return stands ? named.file : p;
}

// Windows' names carry no case: the name as written is the file, each "/"
// written as the "\" Windows writes (the face joins a folder and a name
// with "/").
std::string native::name_on_disk(const std::string& path) {
    std::string name = path;
    for (char& c : name)
        if (c == '/') c = '\\';
    return name;
}

native::RunningProgram native::running_program() {
    return RunningProgram{true, 0, 0, find_program_path(0, nullptr)};
}

std::string native::run_beneath_itself() {
    const char* mark = ::getenv(parent_variable);
    if (mark != nullptr && *mark != 0)
        return std::string("started again beneath TAVFRESH (process ") + mark + ", see " + parent_variable +
               "), through its interpreter";
    const char* comspec = ::getenv("COMSPEC");
    std::string own = find_program_path(0, nullptr);
    if (comspec != nullptr && !own.empty() && ::_stricmp(comspec, own.c_str()) == 0)
        return std::string("COMSPEC=") + comspec + " is the program itself";
    return {};
}

int setenv(const char* name, const char* value, int) {
    return ::SetEnvironmentVariableW(w::wide(name).c_str(), w::wide(value).c_str()) && ::_putenv_s(name, value) == 0
               ? 0
               : -1;
}

const char* strsignal(int number) {
    return number == 2 ? "Interrupt (Ctrl+C or Ctrl+Break)" : "Ended by the system";
}

unsigned getuid() {
    return 0;
}
unsigned geteuid() {
    return 0;
}
unsigned getgid() {
    return 0;
}
unsigned getegid() {
    return 0;
}
