/*
 * Turns Win32 error numbers into what a DOS program is told and into an errno, and decides how a
 * path ending in a reparse point is treated. The functions are independent of one another, keep no
 * state and make no system calls: each answer follows from the arguments alone.
 */
#include "platform/windows/file_rules.h"

#include <errno.h>

#include "platform/machine.h"

namespace windows_machine {

namespace {

namespace e = machine::dos_error;
namespace c = machine::critical;

// Win32's error codes (winerror.h) that the table tells apart.
constexpr uint32_t handle_disk_full = 39, invalid_parameter = 87, disk_full = 112, invalid_name = 123,
                   bad_exe_format = 193, already_exists = 183, filename_too_long = 206, directory = 267,
                   cant_resolve_filename = 1921;
constexpr uint16_t file_exists = 80;  // DOS's error for "create new" over an existing entry

}  // namespace

DosFailure dos_failure(FileCall call, uint32_t error) {
    auto plain = [](uint16_t code) { return DosFailure{code, c::none, false}; };
    // 19-31 are the hard errors, each the critical-error code plus 19.
    if (error >= e::write_protected && error <= e::general_failure)
        return DosFailure{e::fail_on_int24, static_cast<uint8_t>(error - e::write_protected), false};
    // These cases must come before the pass-through below 90: 39 and 87 lie in that range and
    // would otherwise go out unchanged.
    switch (error) {
        case handle_disk_full:
        case disk_full:
            // A full disk during a write carries no error code; only the third field, true nowhere
            // else here, tells it from success.
            if (call == FileCall::write) return DosFailure{e::none, c::none, true};
            return plain(call == FileCall::create ? e::cannot_make_directory_entry : e::access_denied);
        case already_exists:
            return plain(file_exists);
        case invalid_name:
        case filename_too_long:
        case cant_resolve_filename:
            return plain(e::path_not_found);
        case directory:
            return plain(e::access_denied);
        case invalid_parameter:
            return plain(call == FileCall::seek ? e::invalid_function : e::access_denied);
        case bad_exe_format:
            return plain(11);  // DOS's invalid format
        default:
            break;
    }
    // So 5 stays 5 and 80 stays 80, while 0 and unlisted codes from 90 up, such as 1450, fall to
    // the general answer for the call.
    if (error > 0 && error < 90) return plain(static_cast<uint16_t>(error));
    return plain(call == FileCall::create ? e::network_access_denied : e::access_denied);
}

int errno_of(uint32_t error) {
    struct Pair {
        uint32_t win32;
        int errno_value;
    };
    constexpr Pair pairs[] = {
        {e::file_not_found, ENOENT},
        {e::path_not_found, ENOENT},
        {e::too_many_open_files, EMFILE},
        {e::access_denied, EACCES},
        {e::invalid_handle, EBADF},
        {e::insufficient_memory, ENOMEM},
        {e::write_protected, EROFS},
        {e::sharing_violation, EBUSY},
        {e::lock_violation, EWOULDBLOCK},
        {handle_disk_full, ENOSPC},
        {disk_full, ENOSPC},
        {already_exists, EEXIST},
        {file_exists, EEXIST},
        {invalid_name, EINVAL},
        {filename_too_long, ENAMETOOLONG},
        {directory, EISDIR},
        {invalid_parameter, EINVAL},
        {bad_exe_format, ENOEXEC},
        {cant_resolve_filename, ELOOP},
    };
    for (const Pair& p : pairs)
        if (p.win32 == error) return p.errno_value;
    // Codes without a pair, 0 included, end here, so the result is never 0.
    return EIO;
}

ReparseVerdict judge_reparse(const ReparseFacts& f) {
    if (!f.reparse_point || !f.name_surrogate) return ReparseVerdict::open;
    // Refusal needs both conditions: a missing target still gives follow when nothing would be
    // made.
    if (!f.target_exists && f.creating) return ReparseVerdict::refuse_dangling;
    return ReparseVerdict::follow;
}

}  // namespace windows_machine
