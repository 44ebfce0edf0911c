#include "core/common/errors.h"

#include "platform/machine.h"

namespace {

// A hard error of a disk device, by its device error code.
uint8_t hard_error_number(uint8_t device_code) {
    switch (device_code) {
        case machine::critical::write_protected:
        case machine::critical::sharing_violation:
        case machine::critical::lock_violation:
            return error_number::permission_denied;
        case machine::critical::unknown_unit:
            return error_number::device_unavailable;
        case machine::critical::drive_not_ready:
            return error_number::disk_not_ready;
        case machine::critical::unknown_media:
            return error_number::disk_media_error;
        case machine::critical::write_fault:
            return error_number::device_fault;
        default:
            return error_number::device_io_error;
    }
}

}  // namespace

const char* error_message(uint8_t number) {
    for (const ErrorEntry& e : error_table) {
        if (e.number == number) return e.message;
    }
    return "Unprintable error";
}

uint8_t file_error_number(uint16_t dos_error, bool creating) {
    namespace e = machine::dos_error;
    if (dos_error == e::fail_on_int24) return hard_error_number(machine::critical_error());
    // DOS reports a hard error it was told to fail, and a sharing or lock
    // violation, as 19 + device code.
    static_assert(e::sharing_violation - e::write_protected == machine::critical::sharing_violation);
    static_assert(e::lock_violation - e::write_protected == machine::critical::lock_violation);
    if (dos_error >= e::write_protected && dos_error <= e::lock_violation)
        return hard_error_number(static_cast<uint8_t>(dos_error - e::write_protected));
    switch (dos_error) {
        case e::path_not_found:
            return error_number::path_not_found;
        case e::access_denied:
        case e::cannot_make_directory_entry:
            // A new entry refused means the directory is full. Every other
            // refusal, no free handle (DOS 4) among them, is one of access.
            return creating ? error_number::too_many_files : error_number::path_file_access_error;
        case e::invalid_drive:
            return error_number::device_unavailable;
        default:
            return error_number::path_file_access_error;
    }
}
