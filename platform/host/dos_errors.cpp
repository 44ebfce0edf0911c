#include "platform/host/dos_errors.h"

#include <errno.h>

#include "platform/machine.h"

namespace host {

namespace e = machine::dos_error;
namespace c = machine::critical;

constexpr uint16_t invalid_format = 11;  // DOS's error for a file that is no program
constexpr uint16_t file_exists = 80;     // DOS's error for "create new" over an existing entry

DosFailure dos_failure(FileCall call, int error) {
    auto plain = [](uint16_t code) { return DosFailure{code, c::none, false}; };
    auto hard = [](uint8_t device) { return DosFailure{e::fail_on_int24, device, false}; };
    switch (error) {
        case EROFS:
            return hard(c::write_protected);  // the medium takes no writes
        case EIO:
            return hard(call == FileCall::read    ? c::read_fault
                        : call == FileCall::write ? c::write_fault
                                                  : c::general_failure);
        case ENXIO:
        case ENODEV:
            return hard(c::unknown_unit);
        case ENOMEDIUM:
            return hard(c::drive_not_ready);
        case EMEDIUMTYPE:
            return hard(c::unknown_media);
        case EBADF:
            // A handle the program has not got, or one without the access asked for.
            return plain(call == FileCall::read || call == FileCall::write ? e::access_denied : e::invalid_handle);
        case EMFILE:
        case ENFILE:
            return plain(e::too_many_open_files);
        case ENOSPC:
        case EDQUOT:
            if (call == FileCall::write) return DosFailure{e::none, c::none, true};
            return plain(call == FileCall::create ? e::cannot_make_directory_entry : e::access_denied);
        case EFBIG:
            if (call == FileCall::write) return DosFailure{e::none, c::none, true};
            return plain(e::access_denied);
        case ETXTBSY:
            return plain(e::sharing_violation);
        case EINVAL:
            return plain(call == FileCall::seek ? e::invalid_function : e::access_denied);
        default:
            break;
    }
    if (call == FileCall::open || call == FileCall::create) {
        switch (error) {
            case ENOENT:
                return plain(call == FileCall::create ? e::path_not_found : e::file_not_found);
            case EEXIST:
                return plain(file_exists);
            case ENOTDIR:
            case ENAMETOOLONG:
            case ELOOP:
                return plain(e::path_not_found);
            default:
                break;
        }
    }
    // A refusal by permission bits: on a new entry it must not read as a
    // full directory.
    if (call == FileCall::create) return plain(e::network_access_denied);
    return plain(e::access_denied);
}

uint16_t exec_failure(int error) {
    switch (error) {
        case 0:
            return 0;
        case ENOENT:
            return e::file_not_found;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return e::path_not_found;
        case ENOMEM:
        case E2BIG:
            return e::insufficient_memory;
        case ENOEXEC:
            return invalid_format;
        default:
            return e::access_denied;
    }
}

}  // namespace host
