// What DOS keeps for the running program on a native machine (Linux,
// Windows), as the command-line face reaches it: its environment block,
// the file the user named in place of the program's, the child's return
// code. Each machine keeps its open files itself.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/machine.h"

namespace native {

struct Process {
    std::vector<uint8_t> environment;
    uint8_t last_critical = machine::critical::none;
    // A file the user named in place of the one the program names (the
    // command-line face's --file): every opening of a name whose last component
    // is `stands_for` ("tavdata") opens `file` instead. Empty: none named.
    struct NamedFile {
        std::string stands_for;
        std::string file;
    } named_file;
    uint16_t child_return_code = 0;  // of the child it ran last, as AH=4Dh gives it
    // The run only reads its files (the command-line face's --print): their
    // locks are shared with other readers'.
    bool reads_only = false;
};

Process& process();

// The file the program's name `path` stands for: Process::named_file's
// where its last component is the one that file stands for, `path` itself
// otherwise.
std::string file_named_by(const char* path);

// The file a DOS name stands for on the machine: on Linux as written, or
// the entry of its directory that differs only in case ("TAVDATA"); on
// Windows, whose names carry no case, as written.
std::string name_on_disk(const std::string& path);

}  // namespace native
