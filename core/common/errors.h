// Error numbers of the error report and the fixed places that raise them.
#pragma once

#include <stdint.h>

#include <string_view>

// One error the report knows: its number and the message shown for it.
// The report shows the message, never the number.
struct ErrorEntry {
    uint8_t number;
    const char* message;
};

// Every error the report knows, by rising number.
inline constexpr ErrorEntry error_table[] = {
    {5, "Illegal function call"}, {7, "Out of memory"},   {14, "Out of string space"}, {25, "Device fault"},
    {57, "Device I/O error"},     {61, "Disk full"},      {67, "Too many files"},      {68, "Device unavailable"},
    {70, "Permission denied"},    {71, "Disk not ready"}, {72, "Disk-media error"},    {75, "Path/File access error"},
    {76, "Path not found"},
};

namespace error_number {
// The numbers of the errors the programs raise, by their rows of
// error_table.
constexpr uint8_t illegal_function_call = error_table[0].number;
constexpr uint8_t out_of_memory = error_table[1].number;
constexpr uint8_t out_of_string_space = error_table[2].number;
constexpr uint8_t device_fault = error_table[3].number;
constexpr uint8_t device_io_error = error_table[4].number;
constexpr uint8_t disk_full = error_table[5].number;
constexpr uint8_t too_many_files = error_table[6].number;
constexpr uint8_t device_unavailable = error_table[7].number;
constexpr uint8_t permission_denied = error_table[8].number;
constexpr uint8_t disk_not_ready = error_table[9].number;
constexpr uint8_t disk_media_error = error_table[10].number;
constexpr uint8_t path_file_access_error = error_table[11].number;
constexpr uint8_t path_not_found = error_table[12].number;
}  // namespace error_number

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
static_assert(std::string_view(error_table[12].message) == "Path not found");
static_assert(std::string_view(error_table[11].message) == "Path/File access error");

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
