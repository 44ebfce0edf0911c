// The program's path as the user started it.
#pragma once

#include <string>

namespace host {

// `argument` (argv[0]) made absolute: a name with a "/" against `cwd`, a
// bare name searched in `path_variable` as the shell searches it. Links
// are not followed, so a program linked into another directory sees that
// directory. Empty when no such file exists.
std::string resolve_program_path(const std::string& argument, const std::string& cwd, const char* path_variable);

// The directory the user stands in: $PWD when it names the current
// directory (it keeps the links the user went through), else getcwd().
std::string current_directory();

}  // namespace host
