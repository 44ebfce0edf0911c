// The settings file "tavdata": one-byte records numbered from 1, record n
// at offset n - 1. The programs own records 19-23 and 48-83 only.
#pragma once

#include <stdint.h>

#include "core/common/console.h"

constexpr char settings_file_name[] = "tavdata";

// Room for a directory, the file name and its NUL.
constexpr uint16_t max_path = 512;

struct PathText {
    char text[max_path];
    uint16_t length;
};

struct SettingsFile {
    machine::Handle handle;
};

// The drive, path and trailing separator of the directory the program was
// loaded from, or empty (the current directory) before DOS 3.
PathText program_directory(Console& console);

// Opens directory + "tavdata" for record access, creating it empty when it
// is missing. The file stays open until the program ends.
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
