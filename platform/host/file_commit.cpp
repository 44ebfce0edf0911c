// DOS's commit and delete of platform/machine.h over POSIX. A commit makes
// the file's data reach the disk where its file system reports write
// errors only then (the network and user-space file systems: elsewhere
// the kernel refuses a write it cannot keep at the write itself, and the
// close is checked); a delete removes only a file this run made, and only
// while its name still names that file and no other program has written
// it since this run closed it: another program that opened the new file
// meanwhile and saved into it keeps its save.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/host/created_files.h"
#include "platform/host/dos_errors.h"
#include "platform/host/file_locks.h"
#include "platform/host/file_seam.h"
#include "platform/host/path_walk.h"
#include "platform/machine.h"
#include "platform/native/notes.h"
#include "platform/native/process.h"

namespace {

// File systems that take a write into the page cache and learn only when
// it goes out to the server, or to the user-space daemon, that it failed.
constexpr unsigned long deferring_file_systems[] = {
    0x6969,      // NFS
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x65735546,  // FUSE
    0x01021997,  // 9P
    0x00C36400,  // Ceph
    0x5346414F,  // AFS
};

bool defers_write_errors(int fd) {
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) return true;
    for (unsigned long type : deferring_file_systems)
        if (static_cast<unsigned long>(fs.f_type) == type) return true;
    return false;
}

struct Identity {
    dev_t device;
    ino_t inode;
    timespec changed;  // at this run's last close of it
};

bool same_time(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::vector<Identity>& created() {
    static std::vector<Identity> files;
    return files;
}

uint16_t failed(const std::string& path, int error) {
    native::notes().failed_path = path;
    native::notes().failed_errno = error;
    native::notes().failed_problem = native::FileProblem::none;
    host::DosFailure f = host::dos_failure(host::FileCall::close, error);
    if (f.error == machine::dos_error::fail_on_int24) native::process().last_critical = f.critical;
    return f.error;
}

}  // namespace

void host::note_created(int fd, const std::string& name) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return;
    created().push_back({st.st_dev, st.st_ino, st.st_ctim});
    // For the line that tells of the file made, once the run is over.
    native::Notes& n = native::notes();
    n.made_path = name;
    n.made_device = st.st_dev;
    n.made_inode = st.st_ino;
}

void host::note_closing(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return;
    for (Identity& id : created())
        if (id.device == st.st_dev && id.inode == st.st_ino) id.changed = st.st_ctim;
}

namespace machine {

uint16_t dos_commit(Handle handle) {
    auto& files = host::open_files();
    auto it = files.find(handle);
    if (it == files.end()) return dos_error::invalid_handle;
    struct stat st {};
    if (::fstat(it->second.fd, &st) != 0 || !S_ISREG(st.st_mode) || !defers_write_errors(it->second.fd)) return 0;
    while (::fdatasync(it->second.fd) != 0) {
        if (errno == EINTR) continue;
        if (errno == EINVAL) break;  // a file that cannot be synchronised keeps nothing to flush
        return failed(it->second.path, errno);
    }
    return 0;
}

uint16_t dos_delete(const char* path) {
    std::string name = native::name_on_disk(native::file_named_by(path));
    // Found, checked and removed through the descriptor of the directory
    // that the walk reached without following a link: a directory swapped
    // for a link meanwhile cannot turn the removal onto another file.
    host::WalkedPath walked = host::walk_path(name, false);
    if (walked.folder < 0) return walked.error == ENOENT ? dos_error::path_not_found : failed(name, walked.error);
    const char* entry = walked.entry.c_str();
    int fd = ::openat(walked.folder, entry, O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        int error = errno;
        ::close(walked.folder);
        return error == ENOENT ? dos_error::file_not_found : failed(name, error);
    }
    std::vector<Identity>& made = created();
    struct stat st {};
    auto it = made.end();
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        for (it = made.begin(); it != made.end(); ++it)
            if (it->device == st.st_dev && it->inode == st.st_ino) break;
    // With the locks held no other program writes it; it stays this run's
    // to remove while its last change is this run's, and while its name
    // in that directory names it.
    host::OpenFile file{fd, access::read_write, false, 0, name};
    uint16_t error = dos_error::access_denied;
    struct stat named {};
    if (it != made.end() && host::lock_file(file) && ::fstat(fd, &st) == 0 && same_time(st.st_ctim, it->changed) &&
        ::fstatat(walked.folder, entry, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == st.st_dev &&
        named.st_ino == st.st_ino) {
        if (host::between_examine_and_open != nullptr) host::between_examine_and_open(name.c_str());
        error = ::unlinkat(walked.folder, entry, 0) == 0 ? 0 : failed(name, errno);
        // Its inode may come back as another file's.
        if (error == 0) made.erase(it);
    }
    ::close(fd);
    ::close(walked.folder);
    return error;
}

}  // namespace machine
