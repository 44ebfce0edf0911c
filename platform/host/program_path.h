// The program's path on Linux: the path the user started it by, believed
// only where it names the running program itself.
#pragma once

#include <sys/types.h>

#include <string>

namespace host {

// The running program as the kernel knows it (/proc/self/exe).
struct RunningProgram {
    bool known;  // false without /proc: no path can be checked against it
    dev_t device;
    ino_t inode;
    std::string path;  // the kernel's path to it; empty when too long to read
};

RunningProgram running_program();

// Whether `path` names the running program: the same file, found through
// any links.
bool names_program(const std::string& path, const RunningProgram& running);

// The program's path for the environment block: the first of `argument`
// (argv[0], resolved as resolve_program_path does), `started_by` (the path
// the kernel was given to start the program, relative to `cwd` like
// argv[0]) and the kernel's own path that names the running program. Links
// are kept, so a program linked into another directory sees that directory.
// Empty when none does: without /proc, or with every path longer than the
// system takes.
std::string program_path(const std::string& argument, const char* started_by, const std::string& cwd,
                         const char* path_variable, const RunningProgram& running);

// Stands in the environment block when program_path finds nothing: its
// directory is a device, never a directory, so opening the settings file
// there fails with "path not found", and no other directory's file (the
// current one's, say) is taken for the program's.
constexpr char unreachable_program_path[] = "/dev/null/program";

// `argument` (argv[0]) made absolute: a name with a "/" against `cwd`, a
// bare name searched in `path_variable` as the shell searches it. Links
// are not followed. Empty when no such program file exists, or when `cwd`
// is empty for a name that needs it.
std::string resolve_program_path(const std::string& argument, const std::string& cwd, const char* path_variable);

// The directory the user stands in: $PWD when it names the current
// directory (it keeps the links the user went through), else getcwd();
// empty when neither can be had (a directory removed or too deep).
std::string current_directory();

}  // namespace host
