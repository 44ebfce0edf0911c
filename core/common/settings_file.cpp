#include "core/common/settings_file.h"

#include "core/common/environment.h"
#include "core/common/program_end.h"

namespace {

void append(Console& c, PathText& path, char ch) {
    // The whole path is kept or the run ends: a cut path would name the file
    // of some other directory.
    if (path.length + sizeof settings_file_name >= max_path)
        report_error(c, error_number::path_not_found, site::program_directory);
    path.text[path.length++] = ch;
    path.text[path.length] = 0;
}

void seek_record(Console& c, SettingsFile file, uint16_t record, Site place) {
    machine::SeekResult s =
        machine::dos_seek(file.handle, static_cast<uint32_t>(record - 1), machine::seek_from::start);
    if (s.error != 0) report_error(c, file_error_number(s.error, false), place);
}

}  // namespace

PathText program_directory(Console& c) {
    PathText path{};
    if (machine::dos_version().major >= 3) {
        uint32_t at = program_path_offset();
        for (uint8_t ch; (ch = machine::environment_byte(at)) != 0; ++at) append(c, path, static_cast<char>(ch));
    }
    machine::PathRules rules = machine::path_rules();
    if (rules.drive_letters) {
        bool has_drive = false;
        for (uint16_t i = 0; i < path.length; ++i) has_drive = has_drive || path.text[i] == ':';
        if (!has_drive) {
            PathText rest = path;
            path.length = 0;
            append(c, path, static_cast<char>('A' + machine::current_drive()));
            append(c, path, ':');
            for (uint16_t i = 0; i < rest.length; ++i) append(c, path, rest.text[i]);
        }
    }
    uint16_t keep = 0;
    for (uint16_t i = 0; i < path.length; ++i)
        if (path.text[i] == rules.separator) keep = static_cast<uint16_t>(i + 1);
    path.length = keep;
    path.text[keep] = 0;
    return path;
}

namespace {

// The opening of open_settings_file for a whole name; a missing file is
// created only when `create` is true, and otherwise left missing.
[[gnu::always_inline]] inline bool open_named(Console& c, const PathText& path, bool create, SettingsFile& file) {
    namespace e = machine::dos_error;
    const char* name = path.text;
    namespace a = machine::access;
    machine::DosResult r = machine::dos_open(name, a::read_write);
    if (r.error == e::file_not_found) {
        if (!create) return false;
        machine::DosResult made = machine::dos_create(name, 0);
        if (made.error != 0) report_error(c, file_error_number(made.error, true), site::create_settings_file);
        c.created_file = path;
        uint16_t closed = machine::dos_close(made.value);
        if (closed != 0) report_error(c, file_error_number(closed, false), site::close_settings_file);
        r = machine::dos_open(name, a::read_write);
    }
    // A file the user may not change still opens: its records can be read,
    // and the first write fails then.
    if (r.error == e::access_denied) r = machine::dos_open(name, a::write_only);
    if (r.error == e::access_denied) r = machine::dos_open(name, a::read_only);
    if (r.error != 0) report_error(c, file_error_number(r.error, false), site::open_settings_file);
    keep_open_file(c, r.value);
    file = SettingsFile{r.value};
    return true;
}

}  // namespace

SettingsFile open_settings_file(Console& c, const PathText& directory) {
    PathText name = directory;
    for (const char* p = settings_file_name; *p != 0; ++p) append(c, name, *p);
    SettingsFile file{};
    open_named(c, name, true, file);
    return file;
}

bool open_named_settings_file(Console& c, const char* name, bool create, SettingsFile& file) {
    PathText path{};
    for (const char* p = name; *p != 0; ++p) append(c, path, *p);
    return open_named(c, path, create, file);
}

uint32_t settings_file_length(Console& c, SettingsFile file) {
    machine::SeekResult s = machine::dos_seek(file.handle, 0, machine::seek_from::end);
    if (s.error != 0) report_error(c, file_error_number(s.error, false), site::read_record);
    return s.position;
}

uint8_t read_record(Console& c, SettingsFile file, uint16_t record) {
    seek_record(c, file, record, site::read_record);
    uint8_t byte = 0;
    machine::DosResult r = machine::dos_read(file.handle, &byte, 1);
    if (r.error != 0) report_error(c, file_error_number(r.error, false), site::read_record);
    return r.value == 1 ? byte : 0;
}

void write_record(Console& c, SettingsFile file, uint16_t record, uint8_t byte) {
    seek_record(c, file, record, site::write_record);
    machine::DosResult r = machine::dos_write(file.handle, &byte, 1);
    if (r.error != 0) report_error(c, file_error_number(r.error, false), site::write_record);
    if (r.value != 1) report_error(c, error_number::disk_full, site::write_record);
}

void save_records(Console& c, SettingsFile file, uint16_t first, const uint8_t* bytes, uint16_t count) {
    // One call of write_record: the 8086 programs decode each piece of
    // code the first time it runs, and a second copy would cost that again.
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t k = i == 0 ? static_cast<uint16_t>(count - 1) : static_cast<uint16_t>(i - 1);
        write_record(c, file, static_cast<uint16_t>(first + k), bytes[k]);
    }
    uint16_t committed = machine::dos_commit(file.handle);
    if (committed != 0) report_error(c, file_error_number(committed, false), site::commit_settings_file);
}
