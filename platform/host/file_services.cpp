// DOS's file services of platform/machine.h over POSIX: names found
// whatever their case, links and special files refused where following or
// opening them would be unsafe, each handle's position kept here, the
// file locked against other programs while this one reads and writes it,
// and the errno of a failure turned into the DOS error its call returns.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/host/created_files.h"
#include "platform/host/dos_errors.h"
#include "platform/host/file_locks.h"
#include "platform/host/file_seam.h"
#include "platform/host/notes.h"
#include "platform/host/paths.h"
#include "platform/host/process.h"
#include "platform/machine.h"

void (*host::between_examine_and_open)(const char* name) = nullptr;

namespace {

using host::DosFailure;
using host::FileCall;
using host::FileProblem;
using host::notes;
using host::process;

// The failure as the DOS call returns it; a hard error keeps its device code.
uint16_t fail(const DosFailure& f) {
    if (f.error == machine::dos_error::fail_on_int24) process().last_critical = f.critical;
    return f.error;
}

bool is_directory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// DOS names carry no case: a name that does not exist as written stands
// for an entry of its directory that differs only in case ("TAVDATA").
// Of several, the first in byte order, so the choice does not change.
std::string resolve_case(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) return path;
    size_t slash = path.rfind('/');
    std::string dir = host::directory_of(path);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) return path;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return path;
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, name.c_str()) == 0 && (found.empty() || found > e->d_name)) found = e->d_name;
    }
    ::closedir(d);
    if (found.empty()) return path;
    if (slash == std::string::npos) return found;
    return path.substr(0, slash + 1) + found;
}

// A symbolic link in a sticky directory that everyone may write to (/tmp)
// is followed only when it belongs to the directory's owner or to the user
// running the program: any other user may have planted it there to have
// the program write wherever it points. The kernel refuses the same links
// when fs.protected_symlinks is on; many machines have that off.
bool may_follow(const std::string& directory, const struct stat& link) {
    struct stat dir {};
    if (::stat(directory.c_str(), &dir) != 0) return false;
    bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == dir.st_uid || link.st_uid == ::geteuid();
}

// A file of several names (hard links) in such a directory: any user may
// have given one of the user's own files its name there, the file the
// program would then write wherever it lives. The kernel refuses to make
// such links when fs.protected_hardlinks is on; where it is off, who made
// the name cannot be told, and the file is not taken.
bool planted_hard_link(const std::string& name, const struct stat& entry) {
    if (!S_ISREG(entry.st_mode) || entry.st_nlink < 2) return false;
    struct stat dir {};
    if (::stat(host::directory_of(name).c_str(), &dir) != 0) return true;
    return (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
}

// The target of the link `name`; empty when it cannot be read.
std::string link_target(const std::string& name) {
    std::vector<char> target(PATH_MAX + 1);
    ssize_t n = ::readlink(name.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return {};
    return std::string(target.data(), static_cast<size_t>(n));
}

// The directory above `at`, a path without links ("" is the root, a
// relative one starts with "."), as ".." leads there.
std::string parent(const std::string& at) {
    size_t slash = at.rfind('/');
    std::string last = slash == std::string::npos ? at : at.substr(slash + 1);
    if (last == "." || last == "..") return at + "/..";
    return at.substr(0, slash);
}

// Whether every symbolic link met on the way to `path` may be followed:
// the links of its directories and of the targets of links as much as
// its last one, each by the rule of may_follow for the directory that
// holds it. The walk ends where an entry is missing: nothing beyond it is
// followed.
bool links_on_the_way_may_be_followed(const std::string& path) {
    std::vector<std::string> rest;  // the components still to walk, the next one last
    auto walk_also = [&rest](const std::string& text) {
        std::vector<std::string> parts;
        for (size_t start = 0; start <= text.size();) {
            size_t end = text.find('/', start);
            if (end == std::string::npos) end = text.size();
            std::string part = text.substr(start, end - start);
            if (!part.empty() && part != ".") parts.push_back(part);
            start = end + 1;
        }
        rest.insert(rest.end(), parts.rbegin(), parts.rend());
    };
    std::string at = !path.empty() && path[0] == '/' ? "" : ".";
    walk_also(path);
    // As many links as the kernel follows in one path; beyond, the open
    // fails as a loop.
    constexpr int most_links = 40;
    for (int links = 0; !rest.empty();) {
        std::string part = rest.back();
        rest.pop_back();
        if (part == "..") {
            at = parent(at);
            continue;
        }
        std::string next = at + "/" + part;
        struct stat entry {};
        if (::lstat(next.c_str(), &entry) != 0) return true;
        if (!S_ISLNK(entry.st_mode)) {
            at = next;
            continue;
        }
        if (!may_follow(at.empty() ? "/" : at, entry)) return false;
        std::string target = link_target(next);
        if (++links > most_links || target.empty()) return true;
        if (target[0] == '/') at = "";
        walk_also(target);
    }
    return true;
}

// Opens the entry `name` as it was examined: a link only where every link
// on its way may be followed, anything else without following a link that
// takes its place meanwhile. A FIFO or a socket is not opened at all: it
// holds no records, and opening it could wait for another program; nor is
// a file of several names in a shared sticky directory (planted_hard_link).
// Refusals fail with EACCES, `problem` telling why.
int open_entry(const std::string& name, int flags, FileProblem& problem) {
    struct stat entry {};
    bool examined = ::lstat(name.c_str(), &entry) == 0;
    if (host::between_examine_and_open != nullptr) host::between_examine_and_open(name.c_str());
    bool link = examined && S_ISLNK(entry.st_mode);
    bool refused = !links_on_the_way_may_be_followed(name);
    struct stat target = entry;
    if (link && !refused && ::stat(name.c_str(), &target) != 0) target = {};
    problem = refused                                   ? FileProblem::planted_link
              : !link && planted_hard_link(name, entry) ? FileProblem::planted_hard_link
              : S_ISFIFO(target.st_mode)                ? FileProblem::fifo
              : S_ISSOCK(target.st_mode)                ? FileProblem::socket
                                                        : FileProblem::none;
    if (problem != FileProblem::none) {
        errno = EACCES;
        return -1;
    }
    int fd = ::open(name.c_str(), flags | (link ? 0 : O_NOFOLLOW));
    if (fd < 0 && errno == ELOOP && examined && !link) errno = EACCES;  // turned into a link meanwhile
    return fd;
}

// A link whose target lies in a directory that does not exist (a drive not
// mounted): the directory of the file is missing, not the file.
bool link_into_missing_directory(const std::string& name) {
    std::string to = link_target(name);
    if (to.empty()) return false;
    if (to[0] != '/') to = host::directory_of(name) + "/" + to;
    return !is_directory(host::directory_of(to));
}

// A symbolic link whose target does not exist.
bool dangling(const std::string& name) {
    struct stat entry {};
    struct stat target {};
    return ::lstat(name.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode) && ::stat(name.c_str(), &target) != 0 &&
           errno == ENOENT;
}

// Keeps the file and the reason of a failure for the line that names them
// at the end.
void note_failure(const std::string& path, int error, FileProblem problem = FileProblem::none) {
    notes().failed_path = path;
    notes().failed_errno = error;
    notes().failed_problem = problem;
}

// The failure as the DOS call returns it, its file and reason kept.
uint16_t failed(FileCall call, const std::string& path, int error, FileProblem problem = FileProblem::none) {
    note_failure(path, error, problem);
    return fail(host::dos_failure(call, error));
}

machine::DosResult keep(int fd, uint8_t access, bool write_protected, const std::string& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))) {
        // A directory, a pipe or a socket is no file to keep records in.
        ::close(fd);
        note_failure(path, S_ISDIR(st.st_mode) ? EISDIR : ESPIPE);
        return {machine::dos_error::access_denied, 0};
    }
    if (::isatty(fd) == 1) {
        // Nor is a terminal: a read would wait for a line the user types,
        // or take the keys meant for the screen, and a write land on it.
        // Other devices (/dev/null, /dev/zero, /dev/full) read and write
        // as files do.
        ::close(fd);
        note_failure(path, ENOTTY, FileProblem::terminal);
        return {machine::dos_error::access_denied, 0};
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (fd > 0xFFFF) {
        ::close(fd);
        return {machine::dos_error::too_many_open_files, 0};
    }
    process().files[static_cast<uint16_t>(fd)] = host::OpenFile{fd, access, write_protected, 0, path};
    notes().failed_errno = 0;
    notes().failed_problem = FileProblem::none;
    return {0, static_cast<uint16_t>(fd)};
}

// Whether the path the file was opened by names it still: the same file
// (device and inode), found through the same links. A file removed,
// renamed away, or with another one renamed or copied in under its name
// while the program waited would take records that whoever reads that
// path never sees. Devices keep no records under a name, and pass.
bool still_named(const host::OpenFile& f, int& error, FileProblem& problem) {
    struct stat open {};
    struct stat named {};
    if (::fstat(f.fd, &open) != 0 || !S_ISREG(open.st_mode)) return true;
    if (::stat(f.path.c_str(), &named) != 0) {
        error = errno;
        problem = FileProblem::none;
        return false;
    }
    error = EEXIST;
    problem = FileProblem::not_opened;
    return named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// The failure of a read or write whose locks another program held.
uint16_t lock_refused(const host::OpenFile& f) {
    note_failure(f.path, EWOULDBLOCK, FileProblem::locked);
    return machine::dos_error::lock_violation;
}

host::OpenFile* find(machine::Handle handle) {
    auto& files = process().files;
    auto it = files.find(handle);
    return it == files.end() ? nullptr : &it->second;
}

// One read or write at the handle's position: pread/pwrite, or on a device
// without positions (a terminal, a pipe) the plain call.
ssize_t read_at(host::OpenFile& f, void* buffer, size_t count) {
    ssize_t n = ::pread(f.fd, buffer, count, f.position);
    if (n < 0 && errno == ESPIPE) n = ::read(f.fd, buffer, count);
    if (n > 0) f.position += n;
    return n;
}
ssize_t write_at(host::OpenFile& f, const void* buffer, size_t count) {
    ssize_t n = ::pwrite(f.fd, buffer, count, f.position);
    if (n < 0 && errno == ESPIPE) n = ::write(f.fd, buffer, count);
    if (n > 0) f.position += n;
    return n;
}

}  // namespace

std::string host::file_named_by(const char* path) {
    const host::Process::NamedFile& named = process().named_file;
    const char* slash = ::strrchr(path, '/');
    bool stands = !named.file.empty() && named.stands_for == (slash != nullptr ? slash + 1 : path);
    return stands ? named.file : path;
}

std::string host::name_on_disk(const std::string& path) {
    return resolve_case(path);
}

namespace machine {

DosResult dos_open(const char* path, uint8_t access_code) {
    uint8_t mode = access_code & 7;
    if (mode > access::read_write) return {dos_error::invalid_access_code, 0};
    std::string name = resolve_case(host::file_named_by(path));
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    flags |= mode == access::read_only ? O_RDONLY : mode == access::write_only ? O_WRONLY : O_RDWR;
    FileProblem problem = FileProblem::none;
    int fd = open_entry(name, flags, problem);
    if (fd < 0 && errno == EROFS) {
        // A read-only file system opens like a write-protected disk: the
        // records can be read, and the first write fails.
        fd = open_entry(name, O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_RDONLY, problem);
        if (fd >= 0) return keep(fd, access_code, true, name);
        errno = EROFS;
    }
    if (fd < 0) {
        int error = errno;
        if (error == ENOENT && !is_directory(host::directory_of(name))) {
            failed(FileCall::open, name, error);
            return {dos_error::path_not_found, 0};
        }
        return {failed(FileCall::open, name, error, problem), 0};
    }
    return keep(fd, access_code, false, name);
}

DosResult dos_create(const char* path, uint16_t attributes) {
    std::string name = resolve_case(host::file_named_by(path));
    mode_t mode = (attributes & 1) != 0 ? 0444 : 0666;  // the read-only attribute
    if (!links_on_the_way_may_be_followed(name))
        return {failed(FileCall::create, name, EACCES, FileProblem::planted_link), 0};
    // Only a new entry: a file that came into being since the open failed
    // keeps its bytes, and a symbolic link, dangling or not, is not written
    // through.
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    if (fd < 0) {
        int error = errno;
        if (error == EEXIST && link_into_missing_directory(name)) return {dos_error::path_not_found, 0};
        FileProblem problem = error == EEXIST && dangling(name) ? FileProblem::dangling_link : FileProblem::none;
        return {failed(FileCall::create, name, error, problem), 0};
    }
    host::note_created(fd);
    return keep(fd, access::read_write, false, name);
}

uint16_t dos_close(Handle handle) {
    host::OpenFile* f = find(handle);
    if (f == nullptr) return dos_error::invalid_handle;
    int fd = f->fd;
    std::string path = f->path;
    process().files.erase(handle);
    host::note_closing(fd);
    // The descriptor is gone whatever close says; an interrupted close has
    // nothing left to report. Any other failure is the file's (a network
    // file system writes at the close).
    if (::close(fd) != 0 && errno != EINTR) return failed(FileCall::close, path, errno);
    return 0;
}

SeekResult dos_seek(Handle handle, uint32_t offset, uint8_t origin) {
    host::OpenFile* f = find(handle);
    if (f == nullptr) return {dos_error::invalid_handle, 0};
    if (origin > seek_from::end) return {dos_error::invalid_function, 0};
    // The position is the handle's own, kept here: reads and writes name
    // it, so a move costs no system call (but one from the end, which
    // needs the file's size).
    off_t base = f->position;
    if (origin == seek_from::start) base = 0;
    if (origin == seek_from::end) {
        struct stat st {};
        if (::fstat(f->fd, &st) != 0) return {fail(host::dos_failure(FileCall::seek, errno)), 0};
        base = st.st_size;
    }
    // From the start the offset is unsigned; from the position or the end
    // CX:DX is a signed distance.
    off_t distance =
        origin == seek_from::start ? static_cast<off_t>(offset) : static_cast<off_t>(static_cast<int32_t>(offset));
    off_t at = base + distance;
    if (at < 0) return {failed(FileCall::seek, f->path, EINVAL), 0};
    f->position = at;
    // DOS's position has 32 bits. Past them it reads as the greatest it can
    // name, so a file longer than 4 GiB is long enough for every record,
    // never short (its length cut to the low 32 bits would be).
    constexpr off_t greatest = 0xFFFFFFFF;
    return {0, static_cast<uint32_t>(at > greatest ? greatest : at)};
}

DosResult dos_read(Handle handle, void* buffer, uint16_t count) {
    host::OpenFile* f = find(handle);
    if (f == nullptr) return {dos_error::invalid_handle, 0};
    if ((f->access & 7) == access::write_only) {
        // Opened for writing only because reading was refused.
        note_failure(f->path, EACCES);
        return {dos_error::access_denied, 0};
    }
    if (!host::lock_file(*f)) return {lock_refused(*f), 0};
    size_t done = 0;
    while (done < count) {
        ssize_t n = read_at(*f, static_cast<uint8_t*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (done > 0) break;
            return {failed(FileCall::read, f->path, errno), 0};
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return {0, static_cast<uint16_t>(done)};
}

DosResult dos_write(Handle handle, const void* buffer, uint16_t count) {
    host::OpenFile* f = find(handle);
    if (f == nullptr) return {dos_error::invalid_handle, 0};
    if ((f->access & 7) == access::read_only) {
        // Opened for reading only because writing was refused.
        note_failure(f->path, EACCES);
        return {dos_error::access_denied, 0};
    }
    if (f->write_protected) return {failed(FileCall::write, f->path, EROFS), 0};
    if (!host::lock_file(*f)) return {lock_refused(*f), 0};
    if (!f->checked) {
        // Before the first write of each locked step: the whole step goes
        // to the file the path names, or none of it is written.
        int error = 0;
        FileProblem problem = FileProblem::none;
        if (!still_named(*f, error, problem)) {
            note_failure(f->path, error, problem);
            return {dos_error::access_denied, 0};
        }
        f->checked = true;
    }
    size_t done = 0;
    while (done < count) {
        ssize_t n = write_at(*f, static_cast<const uint8_t*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int error = errno;
            note_failure(f->path, error);
            DosFailure failure = host::dos_failure(FileCall::write, error);
            // The disk took what it could: DOS reports fewer bytes, no error.
            if (failure.short_write || done > 0) break;
            return {fail(failure), 0};
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return {0, static_cast<uint16_t>(done)};
}

uint8_t critical_error() {
    return process().last_critical;
}

}  // namespace machine
