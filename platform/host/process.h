// What DOS keeps for the running program on the Linux machine: its
// environment block and the files it has open, by handle.
#pragma once

#include <stdint.h>
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace host {

struct OpenFile {
    int fd;
    uint8_t access;
    bool write_protected;  // on a read-only file system: reads only, writes fail as on a protected disk
    off_t position = 0;    // the handle's file position: reads and writes go there by pread/pwrite
    std::string path;      // as opened, for the line that names a failure
    bool locked = false;   // holds its locks (file_locks.h): from a read or write until the program waits
    bool checked = false;  // its path was seen to name it still, since the locks were taken
};

struct Process {
    std::vector<uint8_t> environment;
    std::map<uint16_t, OpenFile> files;
    uint8_t last_critical = machine::critical::none;
    // A file the user named in place of the one the program names (the
    // Linux face's --file): every opening of a name whose last component
    // is `stands_for` ("tavdata") opens `file` instead. Empty: none named.
    struct NamedFile {
        std::string stands_for;
        std::string file;
    } named_file;
    uint16_t child_return_code = 0;  // of the child it ran last, as AH=4Dh gives it
    // The run only reads its files (the Linux face's --print): their locks
    // are shared with other readers' (file_locks.h).
    bool reads_only = false;
};

Process& process();

// The file the program's name `path` stands for: Process::named_file's
// where its last component is the one that file stands for, `path` itself
// otherwise.
std::string file_named_by(const char* path);

// The file a DOS name stands for on Linux: as written, or the entry of its
// directory that differs only in case ("TAVDATA").
std::string name_on_disk(const std::string& path);

}  // namespace host
