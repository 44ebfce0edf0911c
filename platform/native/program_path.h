// The program's path and the current directory on a native machine
// (Linux, Windows), as the command-line face asks for them.
#pragma once

#include <sys/types.h>

#include <string>

namespace native {

// The running program as the system knows it (on Linux /proc/self/exe).
struct RunningProgram {
    bool known;  // false without /proc: no path can be checked against it
    dev_t device;
    ino_t inode;
    std::string path;  // the system's path to it; empty when too long to read
};

RunningProgram running_program();

// Stands in the environment block when no path of the program is found:
// its directory is a device, never a directory, so opening the settings
// file there fails with "path not found", and no other directory's file
// (the current one's, say) is taken for the program's.
constexpr char unreachable_program_path[] = "/dev/null/program";

// The directory the user stands in: on Linux $PWD when it names the
// current directory (it keeps the links the user went through), else
// getcwd(); empty when neither can be had (a directory removed or too
// deep).
std::string current_directory();

}  // namespace native
