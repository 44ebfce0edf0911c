// DOS's commit and delete of platform/machine.h over POSIX. A commit makes
// the file's data reach the disk where its file system reports write
// errors only then (the network and user-space file systems: elsewhere
// the kernel refuses a write it cannot keep at the write itself, and the
// close is checked); a delete removes only a file this run made, and only
// while its name still names that file.
#include <errno.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/host/created_files.h"
#include "platform/host/dos_errors.h"
#include "platform/host/notes.h"
#include "platform/host/process.h"
#include "platform/machine.h"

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
};

std::vector<Identity>& created() {
    static std::vector<Identity> files;
    return files;
}

uint16_t failed(const std::string& path, int error) {
    host::notes().failed_path = path;
    host::notes().failed_errno = error;
    host::notes().failed_problem = host::FileProblem::none;
    host::DosFailure f = host::dos_failure(host::FileCall::close, error);
    if (f.error == machine::dos_error::fail_on_int24) host::process().last_critical = f.critical;
    return f.error;
}

}  // namespace

void host::note_created(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) == 0) created().push_back({st.st_dev, st.st_ino});
}

namespace machine {

uint16_t dos_commit(Handle handle) {
    auto& files = host::process().files;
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
    std::string name = host::name_on_disk(host::file_named_by(path));
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0) return errno == ENOENT ? dos_error::file_not_found : failed(name, errno);
    std::vector<Identity>& made = created();
    auto it = made.begin();
    while (it != made.end() && !(it->device == st.st_dev && it->inode == st.st_ino)) ++it;
    // Another file put in its place since is not this run's to remove.
    if (it == made.end() || !S_ISREG(st.st_mode)) return dos_error::access_denied;
    if (::unlink(name.c_str()) != 0) return failed(name, errno);
    // Its inode may come back as another file's.
    made.erase(it);
    return 0;
}

}  // namespace machine
