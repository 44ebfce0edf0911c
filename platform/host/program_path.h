// The program's path on Linux: the path the user started it by, believed
// only where it names the running program itself.
#pragma once

#include <string>

#include "platform/native/program_path.h"

namespace host {

// Whether `path` names the running program: the same file, found through
// any links.
bool names_program(const std::string& path, const native::RunningProgram& running);

// The program's path for the environment block: the first of `argument`
// (argv[0], resolved as resolve_program_path does), `started_by` (the path
// the kernel was given to start the program, relative to `cwd` like
// argv[0]) and the kernel's own path that names the running program. Links
// are kept, so a program linked into another directory sees that directory.
// Empty when none does: without /proc, or with every path longer than the
// system takes.
std::string program_path(const std::string& argument, const char* started_by, const std::string& cwd,
                         const char* path_variable, const native::RunningProgram& running);

// `argument` (argv[0]) made absolute: a name with a "/" against `cwd`, a
// bare name searched in `path_variable` as the shell searches it. Links
// are not followed. Empty when no such program file exists, or when `cwd`
// is empty for a name that needs it.
std::string resolve_program_path(const std::string& argument, const std::string& cwd, const char* path_variable);

}  // namespace host
