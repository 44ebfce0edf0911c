// The settings file "tavdata": one-byte records numbered from 1, record n
// at offset n - 1. The programs own records 19-23 and 48-83 only.
#pragma once

#include <stdint.h>

#include "core/common/console.h"
#include "core/common/path_text.h"

constexpr char settings_file_name[] = "tavdata";

struct SettingsFile {
    machine::Handle handle;
};

// The drive, path and trailing separator of the directory the program was
// loaded from, or empty (the current directory) before DOS 3.
PathText program_directory(Console& console);

// Opens directory + "tavdata" for record access, creating it empty when it
// is missing (a run that fails then removes it again). The file stays
// open until the program ends.
SettingsFile open_settings_file(Console& console, const PathText& directory);

// The same for the file `name`, a whole path. A missing file is created
// only when `create` is true; otherwise nothing is made and the result is
// false. A name too long for a path ends the run with "Path not found".
bool open_named_settings_file(Console& console, const char* name, bool create, SettingsFile& file);

// The number of records the file holds.
uint32_t settings_file_length(Console& console, SettingsFile file);

// A record beyond the end of the file reads as NUL and changes nothing.
uint8_t read_record(Console& console, SettingsFile file, uint16_t record);

// Written straight through to the operating system before it returns; a
// record beyond the end extends the file.
void write_record(Console& console, SettingsFile file, uint16_t record, uint8_t byte);

// A save: `count` bytes as the records from `first` on, each written
// once, the last record first. Once it stands the file is long enough for
// all of them, so a disk that is full, or a file that may grow no
// further, fails the save before any record has changed; a failure after
// it (a hard error) leaves the records before the failing one new. Then
// the file is committed, while the program's hard-error handler still
// stands: a disk that took the writes into DOS's buffers reports its fault
// here, as the failure of the save.
void save_records(Console& console, SettingsFile file, uint16_t first, const uint8_t* bytes, uint16_t count);
