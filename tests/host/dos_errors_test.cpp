#include "platform/host/dos_errors.h"

#include <errno.h>
#include <gtest/gtest.h>

#include "core/common/errors.h"
#include "platform/machine.h"
#include "tests/support/texts.h"

namespace {

using host::FileCall;
namespace e = machine::dos_error;
namespace c = machine::critical;

struct Case {
    FileCall call;
    int error;
    uint16_t dos;
    uint8_t critical;
    bool short_write;
};

TEST(DosErrors, MapErrnoPerFileService) {
    const Case cases[] = {
        {FileCall::open, ENOENT, e::file_not_found, c::none, false},
        {FileCall::create, ENOENT, e::path_not_found, c::none, false},
        {FileCall::open, ENOTDIR, e::path_not_found, c::none, false},
        {FileCall::open, ELOOP, e::path_not_found, c::none, false},  // a loop of links
        {FileCall::create, ELOOP, e::path_not_found, c::none, false},
        {FileCall::open, ENAMETOOLONG, e::path_not_found, c::none, false},
        {FileCall::open, EACCES, e::access_denied, c::none, false},  // the program tries lesser access next
        {FileCall::create, EACCES, e::network_access_denied, c::none, false},
        {FileCall::create, EPERM, e::network_access_denied, c::none, false},
        {FileCall::create, EISDIR, e::network_access_denied, c::none, false},
        {FileCall::create, ENOSPC, e::cannot_make_directory_entry, c::none, false},
        {FileCall::create, EDQUOT, e::cannot_make_directory_entry, c::none, false},
        {FileCall::write, ENOSPC, e::none, c::none, true},
        {FileCall::write, EFBIG, e::none, c::none, true},
        {FileCall::write, EDQUOT, e::none, c::none, true},
        {FileCall::write, EROFS, e::fail_on_int24, c::write_protected, false},
        {FileCall::create, EROFS, e::fail_on_int24, c::write_protected, false},
        {FileCall::read, EIO, e::fail_on_int24, c::read_fault, false},
        {FileCall::write, EIO, e::fail_on_int24, c::write_fault, false},
        {FileCall::open, EIO, e::fail_on_int24, c::general_failure, false},
        {FileCall::open, ENXIO, e::fail_on_int24, c::unknown_unit, false},
        {FileCall::open, ENOMEDIUM, e::fail_on_int24, c::drive_not_ready, false},
        {FileCall::open, EMFILE, e::too_many_open_files, c::none, false},
        {FileCall::write, EBADF, e::access_denied, c::none, false},
        {FileCall::close, EBADF, e::invalid_handle, c::none, false},
        {FileCall::open, ETXTBSY, e::sharing_violation, c::none, false},
    };
    for (const Case& k : cases) {
        host::DosFailure f = host::dos_failure(k.call, k.error);
        EXPECT_EQ(f.error, k.dos) << "errno " << k.error << " call " << int(k.call);
        if (k.dos == e::fail_on_int24) {
            EXPECT_EQ(f.critical, k.critical) << "errno " << k.error;
        }
        EXPECT_EQ(f.short_write, k.short_write) << "errno " << k.error;
    }
}

// Why a program could not be started, as load-and-execute returns it.
TEST(DosErrors, LoadAndExecuteTellsWhyNoProgramRan) {
    const struct {
        int error;
        uint16_t dos;
    } cases[] = {
        {0, e::none},
        {ENOENT, e::file_not_found},
        {ENOTDIR, e::path_not_found},
        {ELOOP, e::path_not_found},
        {ENOMEM, e::insufficient_memory},
        {E2BIG, e::insufficient_memory},  // the arguments and environment do not fit
        {ENOEXEC, 11},                    // invalid format: the file is no program
        {EACCES, e::access_denied},
        {ETXTBSY, e::access_denied},
    };
    for (const auto& k : cases) EXPECT_EQ(host::exec_failure(k.error), k.dos) << "errno " << k.error;
}

// Through the error report's own table: each real cause reads as its message.
TEST(DosErrors, EveryCauseReachesItsMessage) {
    struct M {
        FileCall call;
        int error;
        const char* message;
    } cases[] = {
        {FileCall::create, ENOENT, texts::path_not_found},
        {FileCall::create, EACCES, texts::path_file_access_error},
        {FileCall::create, EEXIST, texts::path_file_access_error},  // a link or an entry that came meanwhile
        {FileCall::create, ENOSPC, texts::too_many_files},
        {FileCall::write, EBADF, texts::path_file_access_error},
        {FileCall::write, EIO, texts::device_fault},
        {FileCall::read, EIO, texts::device_io_error},
        {FileCall::open, ENOMEDIUM, texts::disk_not_ready},
        {FileCall::open, ENXIO, texts::device_unavailable},
        {FileCall::open, EMEDIUMTYPE, texts::disk_media_error},
    };
    for (const auto& k : cases) {
        host::DosFailure f = host::dos_failure(k.call, k.error);
        uint8_t number;
        if (f.error == e::fail_on_int24) {
            // The report reads the device code through machine::critical_error;
            // here it is the 19 + code form DOS also returns.
            number = file_error_number(static_cast<uint16_t>(e::write_protected + f.critical), false);
        } else {
            number = file_error_number(f.error, k.call == FileCall::create);
        }
        EXPECT_STREQ(error_message(number), k.message) << "errno " << k.error;
    }
}

}  // namespace
