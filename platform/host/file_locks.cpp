// Both kinds of Linux lock on the whole settings file: flock(2)'s, and a
// record lock as fcntl(2) sets it. Linux keeps the two apart, and another
// program may hold either (flock(1) takes the first; lockf(3) and most
// databases the second), so that both are taken and both respected.
#include "platform/host/file_locks.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>

#include "platform/machine.h"
#include "platform/native/notes.h"
#include "platform/native/process.h"

namespace {

// Whether another program holds a lock: what flock and fcntl answer then.
bool held_elsewhere(int error) {
    return error == EWOULDBLOCK || error == EAGAIN || error == EACCES;
}

// The record lock is the open file description's own (F_OFD_SETLK): no
// other close of the file in this program gives it up, as one of a
// process's own (F_SETLK) would be.
int set_record_lock(int fd, short type) {
    struct flock whole {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET;  // from offset 0, l_len 0: to the end, however far the file grows
    return ::fcntl(fd, F_OFD_SETLK, &whole);
}

// Both locks without waiting: false when another program holds either.
// A kind the file system does not keep (ENOLCK, EINVAL) is done without.
// A run that only reads, or a file it can only read, takes shared locks:
// other readers (a backup tool's flock -s) go on beside it, and only a
// writer's exclusive locks keep it waiting. A writer takes exclusive ones
// from its first read on, so that no other run changes what it read
// before it writes.
bool try_locks(const host::OpenFile& f) {
    bool reads_only = native::process().reads_only || f.write_protected || (f.access & 7) == machine::access::read_only;
    if (::flock(f.fd, (reads_only ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0 && held_elsewhere(errno)) return false;
    if (set_record_lock(f.fd, reads_only ? F_RDLCK : F_WRLCK) == 0 || !held_elsewhere(errno)) return true;
    ::flock(f.fd, LOCK_UN);
    return false;
}

long milliseconds_since(const timespec& start) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

}  // namespace

namespace host {

// Another program's lock is waited for in pauses growing from 1 ms to
// 20 ms: a save of another program takes a millisecond or two.
bool lock_file(OpenFile& f) {
    if (f.locked) return true;
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (long pause_us = 1000; !try_locks(f); pause_us = pause_us * 2 > 20000 ? 20000 : pause_us * 2) {
        long left_ms = native::lock_wait_ms - milliseconds_since(start);
        if (left_ms <= 0) return false;
        long us = pause_us < left_ms * 1000 ? pause_us : left_ms * 1000;
        timespec pause{us / 1000000, (us % 1000000) * 1000};
        ::nanosleep(&pause, nullptr);  // a signal that cuts it short only shortens one pause
    }
    f.locked = true;
    f.checked = false;
    return true;
}

void unlock_files() {
    for (auto& entry : open_files()) {
        OpenFile& f = entry.second;
        if (!f.locked) continue;
        set_record_lock(f.fd, F_UNLCK);
        ::flock(f.fd, LOCK_UN);
        f.locked = false;
        f.checked = false;
    }
}

}  // namespace host
