// Error numbers of the error report and the fixed places that raise them.
#pragma once

#include <stdint.h>

// One error the report knows: its number and the message shown for it.
// The report shows the message, never the number.
struct ErrorEntry {
    uint8_t number;
    const char* message;
};

namespace error_number {
// The numbers of the errors the programs raise, each written once here;
// error_table gives each its message, in whatever order its rows stand.
constexpr uint8_t illegal_function_call = 5;
constexpr uint8_t out_of_memory = 7;
constexpr uint8_t out_of_string_space = 14;
constexpr uint8_t device_fault = 25;
constexpr uint8_t device_io_error = 57;
constexpr uint8_t disk_full = 61;
constexpr uint8_t too_many_files = 67;
constexpr uint8_t device_unavailable = 68;
constexpr uint8_t permission_denied = 70;
constexpr uint8_t disk_not_ready = 71;
constexpr uint8_t disk_media_error = 72;
constexpr uint8_t path_file_access_error = 75;
constexpr uint8_t path_not_found = 76;
}  // namespace error_number

// Every error the report knows, by rising number.
inline constexpr ErrorEntry error_table[] = {
    {error_number::illegal_function_call, "Illegal function call"},
    {error_number::out_of_memory, "Out of memory"},
    {error_number::out_of_string_space, "Out of string space"},
    {error_number::device_fault, "Device fault"},
    {error_number::device_io_error, "Device I/O error"},
    {error_number::disk_full, "Disk full"},
    {error_number::too_many_files, "Too many files"},
    {error_number::device_unavailable, "Device unavailable"},
    {error_number::permission_denied, "Permission denied"},
    {error_number::disk_not_ready, "Disk not ready"},
    {error_number::disk_media_error, "Disk-media error"},
    {error_number::path_file_access_error, "Path/File access error"},
    {error_number::path_not_found, "Path not found"},
};

namespace error_table_detail {

constexpr bool numbers_rise() {
    for (unsigned i = 1; i < sizeof error_table / sizeof error_table[0]; ++i)
        if (error_table[i].number <= error_table[i - 1].number) return false;
    return true;
}

}  // namespace error_table_detail

// Rising numbers: no number has two messages, and error_message's search
// finds the one.
static_assert(error_table_detail::numbers_rise());
static_assert(sizeof error_table / sizeof error_table[0] == 13);
static_assert(error_number::illegal_function_call == 5 && error_number::path_not_found == 76);
static_assert(error_number::disk_full == 61 && error_number::permission_denied == 70);

// The place of a failing operation, shown after " at address " as
// SSSS:OOOO. Every operation that can fail has its own constant, so the
// same fault reads the same on every build and every machine.
struct Site {
    uint16_t segment;
    uint16_t offset;
};

namespace site {
constexpr Site program_directory{0x0001, 0x0010};
constexpr Site open_settings_file{0x0001, 0x0020};
constexpr Site create_settings_file{0x0001, 0x0030};
constexpr Site read_record{0x0001, 0x0040};
constexpr Site write_record{0x0001, 0x0050};
constexpr Site commit_settings_file{0x0001, 0x0060};
constexpr Site close_settings_file{0x0001, 0x0070};
constexpr Site set_colors{0x0002, 0x0010};
constexpr Site move_cursor{0x0002, 0x0020};
}  // namespace site

// The message shown for an error number; "Unprintable error" for a number
// without one.
const char* error_message(uint8_t number);

// The error number for a DOS error code returned by a file service.
// `creating` tells that the failing call made a new directory entry, where
// DOS answers "access denied" when the directory has no room left.
uint8_t file_error_number(uint16_t dos_error, bool creating);
