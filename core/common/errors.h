// Error numbers of the error report and the fixed places that raise them.
#pragma once

#include <stdint.h>

// The numbers the error report knows; the report shows the message, never
// the number.
namespace error_number {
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
