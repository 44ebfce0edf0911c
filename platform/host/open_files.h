// The files the program has open on the Linux machine, by DOS handle.
#pragma once

#include <stdint.h>
#include <sys/types.h>

#include <map>
#include <string>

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

std::map<uint16_t, OpenFile>& open_files();

}  // namespace host
