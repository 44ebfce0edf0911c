// The settings file shared with other programs on a real file system:
// the locks another program holds, and what it does to the file's name
// while it is open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/host/file_locks.h"
#include "platform/machine.h"
#include "platform/native/notes.h"
#include "tests/host/temp_folder.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
namespace e = machine::dos_error;

class FileSharing : public TempFolder {};

// Whatever was done to the name while the file stood open, a write goes
// to the file the path names now or nowhere: never into a file under
// another name.
TEST_F(FileSharing, AWriteGoesOnlyToTheFileThePathStillNames) {
    const struct {
        const char* what;
        std::function<void(const fs::path&)> meanwhile;  // done to the directory
        bool written;
        native::FileProblem problem;
    } cases[] = {
        {"nothing", [](const fs::path&) {}, true, native::FileProblem::none},
        {"renamed away", [](const fs::path& d) { fs::rename(d / "tavdata", d / "tavdata.bak"); }, false,
         native::FileProblem::none},
        {"renamed, and a copy put in its place",
         [](const fs::path& d) {
             fs::rename(d / "tavdata", d / "tavdata.bak");
             fs::copy_file(d / "tavdata.bak", d / "tavdata");
         },
         false, native::FileProblem::not_opened},
        {"linked as a backup, removed and copied back",
         [](const fs::path& d) {
             fs::create_hard_link(d / "tavdata", d / "tavdata.bak");
             fs::remove(d / "tavdata");
             fs::copy_file(d / "tavdata.bak", d / "tavdata");
         },
         false, native::FileProblem::not_opened},
        {"linked as a backup only", [](const fs::path& d) { fs::create_hard_link(d / "tavdata", d / "tavdata.bak"); },
         true, native::FileProblem::none},
    };
    for (const auto& k : cases) {
        fs::remove(dir / "tavdata");
        fs::remove(dir / "tavdata.bak");
        write("tavdata", "0123");
        machine::DosResult f = machine::dos_open(at("tavdata").c_str(), machine::access::read_write);
        ASSERT_EQ(f.error, 0);
        k.meanwhile(dir);
        machine::DosResult w = machine::dos_write(f.value, "x", 1);
        EXPECT_EQ(w.error, k.written ? 0 : e::access_denied) << k.what;
        if (!k.written) {
            EXPECT_EQ(native::notes().failed_problem, k.problem) << k.what;
        }
        machine::dos_close(f.value);
        EXPECT_EQ(read("tavdata"), k.written ? "x123" : fs::exists(dir / "tavdata") ? "0123" : "") << k.what;
        if (fs::exists(dir / "tavdata.bak")) {
            EXPECT_EQ(read("tavdata.bak"), k.written ? "x123" : "0123") << k.what;
        }
    }
}

// Another program's lock, as each kind is taken: flock(2) (flock(1)), a
// process's record lock (lockf(3)) and an open file description's.
enum class LockKind { flock, record, description };

// Takes (or with `type` F_UNLCK gives up) the lock of `kind` on `fd`,
// without waiting.
bool take_lock(int fd, LockKind kind, short type = F_WRLCK) {
    if (kind == LockKind::flock) return ::flock(fd, (type == F_UNLCK ? LOCK_UN : LOCK_EX) | LOCK_NB) == 0;
    struct flock region {};
    region.l_type = type;
    region.l_whence = SEEK_SET;
    region.l_start = 50;  // one byte of the colour table is enough
    region.l_len = 1;
    return ::fcntl(fd, kind == LockKind::record ? F_SETLK : F_OFD_SETLK, &region) == 0;
}

TEST_F(FileSharing, ALockHeldElsewhereIsWaitedForAndThenRefused) {
    const struct {
        LockKind kind;
        bool reading;  // the call that meets the lock: the first read, or the first write
    } cases[] = {{LockKind::flock, true}, {LockKind::record, false}, {LockKind::description, true}};
    for (const auto& k : cases) {
        write("tavdata", "0123");
        // Another opening of the file stands for the other program: each
        // kind of lock sees it as another holder.
        int other = ::open(at("tavdata").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_TRUE(take_lock(other, k.kind)) << int(k.kind);
        machine::DosResult f = machine::dos_open(at("tavdata").c_str(), machine::access::read_write);
        ASSERT_EQ(f.error, 0);
        uint8_t byte = 0;
        machine::DosResult r = k.reading ? machine::dos_read(f.value, &byte, 1) : machine::dos_write(f.value, "x", 1);
        EXPECT_EQ(r.error, e::lock_violation) << int(k.kind);
        EXPECT_EQ(native::notes().failed_problem, native::FileProblem::locked);
        EXPECT_EQ(read("tavdata"), "0123") << int(k.kind);
        ::close(other);
        // Let go: the next call takes the locks.
        EXPECT_EQ(machine::dos_write(f.value, "x", 1).value, 1) << int(k.kind);
        machine::dos_close(f.value);
        EXPECT_EQ(read("tavdata"), "x123") << int(k.kind);
    }
}

TEST_F(FileSharing, TheLocksAreHeldFromTheFirstReadUntilTheProgramWaits) {
    write("tavdata", "0123");
    machine::DosResult f = machine::dos_open(at("tavdata").c_str(), machine::access::read_write);
    ASSERT_EQ(f.error, 0);
    int other = ::open(at("tavdata").c_str(), O_RDWR | O_CLOEXEC);
    const LockKind kinds[] = {LockKind::flock, LockKind::record, LockKind::description};
    // Whether the other opening can take each lock; it gives each up again.
    auto free_of_locks = [other, &kinds](const char* when) {
        for (LockKind kind : kinds) {
            bool taken = take_lock(other, kind);
            EXPECT_TRUE(taken) << when << ": " << int(kind);
            if (taken) take_lock(other, kind, F_UNLCK);
        }
    };
    free_of_locks("an open file takes no lock");
    uint8_t byte = 0;
    ASSERT_EQ(machine::dos_read(f.value, &byte, 1).error, 0);
    for (LockKind kind : kinds) EXPECT_FALSE(take_lock(other, kind)) << "held after a read: " << int(kind);
    machine::idle(0);
    free_of_locks("given up while the program waits");
    ::close(other);
    machine::dos_close(f.value);
}

}  // namespace
