// DOS's file services of platform/machine.h over POSIX: names found
// whatever their case, links and special files refused where following or
// opening them would be unsafe, each handle's position kept here, the
// file locked against other programs while this one reads and writes it,
// and the errno of a failure turned into the DOS error its call returns.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/emulated_pc/pc.h"
#include "platform/host/created_files.h"
#include "platform/host/dos_errors.h"
#include "platform/host/file_locks.h"
#include "platform/host/file_seam.h"
#include "platform/host/path_walk.h"
#include "platform/host/program_path.h"
#include "platform/host/write_all.h"
#include "platform/machine.h"
#include "platform/native/notes.h"
#include "platform/native/paths.h"
#include "platform/native/process.h"
#include "platform/native/shown.h"

void (*host::between_examine_and_open)(const char* name) = nullptr;

namespace {

// The records a file made by this run is told by: up to the end of the
// colour table, record 83.
constexpr size_t color_table_end = 83;

using host::DosFailure;
using host::FileCall;
using native::FileProblem;
using native::notes;
using native::process;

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
    std::string dir = native::directory_of(path);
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

// A file of several names (hard links) in such a directory: any user may
// have given one of the user's own files its name there, the file the
// program would then write wherever it lives. The kernel refuses to make
// such links when fs.protected_hardlinks is on; where it is off, who made
// the name cannot be told, and the file is not taken.
bool planted_hard_link(int folder, const struct stat& entry) {
    return S_ISREG(entry.st_mode) && entry.st_nlink >= 2 && host::shared_sticky(folder);
}

// The majors of Linux's terminal devices (the consoles and serial lines,
// /dev/tty, the pseudo-terminals, USB serial lines): their "records" are
// the keys the user types.
constexpr unsigned terminal_majors[] = {4, 5, 136, 137, 138, 139, 140, 141, 142, 143, 166, 188, 204};

bool is_terminal_device(const struct stat& entry) {
    if (!S_ISCHR(entry.st_mode)) return false;
    for (unsigned major : terminal_majors)
        if (::major(entry.st_rdev) == major) return true;
    return false;
}

// The file systems whose files are the kernel's own (processes, devices,
// tracing, control groups, firmware): what is written there is no record
// kept, and may set the kernel's state.
constexpr unsigned long kernel_file_systems[] = {
    PROC_SUPER_MAGIC,    SYSFS_MAGIC,      DEBUGFS_MAGIC,  TRACEFS_MAGIC, CGROUP_SUPER_MAGIC,
    CGROUP2_SUPER_MAGIC, SECURITYFS_MAGIC, PSTOREFS_MAGIC, BPF_FS_MAGIC,  EFIVARFS_MAGIC,
    SELINUX_MAGIC,       SMACK_MAGIC,      BINFMTFS_MAGIC, NSFS_MAGIC,    DEVPTS_SUPER_MAGIC,
};

bool on_kernel_file_system(int fd) {
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) return false;
    for (unsigned long magic : kernel_file_systems)
        if (static_cast<unsigned long>(fs.f_type) == magic) return true;
    return false;
}

// What kind of entry `entry` is where it is no file of records: a FIFO
// or a socket, whose opening could wait for another program; a terminal,
// whose "records" are the keys the user types; any other device, which
// keeps nothing written to it (/dev/null), or whose opening may do what
// the device does.
FileProblem unfit_kind(const struct stat& entry) {
    return S_ISFIFO(entry.st_mode)                            ? FileProblem::fifo
           : S_ISSOCK(entry.st_mode)                          ? FileProblem::socket
           : is_terminal_device(entry)                        ? FileProblem::terminal
           : S_ISCHR(entry.st_mode) || S_ISBLK(entry.st_mode) ? FileProblem::device
                                                              : FileProblem::none;
}

// What keeps the entry `entry` of `folder` from being a settings file,
// before anything opens it: its kind, the kernel's own file systems, or
// several names in a shared sticky directory (planted_hard_link).
FileProblem unfit(int folder, const struct stat& entry) {
    FileProblem kind = unfit_kind(entry);
    return kind != FileProblem::none          ? kind
           : on_kernel_file_system(folder)    ? FileProblem::kernel_file
           : planted_hard_link(folder, entry) ? FileProblem::planted_hard_link
                                              : FileProblem::none;
}

// Opens the entry `name` where the walk of its path leads (walk_path): the
// last entry examined, and opened from its directory's descriptor without
// following a link that takes its place meanwhile. Refusals fail with
// EACCES, `problem` telling why. `opened`: what the descriptor returned
// holds.
int open_entry(const std::string& name, int flags, FileProblem& problem, struct stat& opened) {
    host::WalkedPath walked = host::walk_path(name, true);
    problem = walked.problem;
    if (walked.folder < 0) {
        errno = walked.error;
        return -1;
    }
    struct stat& entry = walked.stat;
    bool examined = walked.examined || ::fstatat(walked.folder, walked.entry.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
    if (host::between_examine_and_open != nullptr) host::between_examine_and_open(name.c_str());
    problem = examined ? unfit(walked.folder, entry) : FileProblem::none;
    if (problem != FileProblem::none) {
        ::close(walked.folder);
        errno = EACCES;
        return -1;
    }
    int fd = ::openat(walked.folder, walked.entry.c_str(), flags | O_NOFOLLOW);
    int error = errno;
    ::close(walked.folder);
    if (fd >= 0 && (::fstat(fd, &opened) != 0 || opened.st_dev != entry.st_dev || opened.st_ino != entry.st_ino)) {
        // Another entry took the examined one's place meanwhile.
        ::close(fd);
        fd = -1;
        error = EACCES;
    }
    if (fd < 0 && error == ELOOP && examined) error = EACCES;  // turned into a link meanwhile
    errno = error;
    return fd;
}

// The target of the link `name`; empty when it cannot be read.
std::string link_target(const std::string& name) {
    std::vector<char> target(PATH_MAX + 1);
    ssize_t n = ::readlink(name.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return {};
    return std::string(target.data(), static_cast<size_t>(n));
}

// A link whose target lies in a directory that does not exist (a drive not
// mounted): the directory of the file is missing, not the file.
bool link_into_missing_directory(const std::string& name) {
    std::string to = link_target(name);
    if (to.empty()) return false;
    if (to[0] != '/') to = native::directory_of(name) + "/" + to;
    return !is_directory(native::directory_of(to));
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

// `opened`: what `fd` holds, by fstat; null where fstat failed.
machine::DosResult keep(int fd, const struct stat* opened, uint8_t access, bool write_protected,
                        const std::string& path) {
    // Only a regular file keeps records: what took the examined entry's
    // place, or a kernel's file mounted over a name of another file system,
    // is checked again on what was opened.
    struct stat st {};
    bool stated = opened != nullptr;
    if (stated) st = *opened;
    FileProblem problem = !stated                     ? FileProblem::none
                          : !S_ISREG(st.st_mode)      ? unfit_kind(st)
                          : on_kernel_file_system(fd) ? FileProblem::kernel_file
                                                      : FileProblem::none;
    if (!stated || !S_ISREG(st.st_mode) || problem != FileProblem::none) {
        ::close(fd);
        note_failure(path, S_ISDIR(st.st_mode) ? EISDIR : EACCES, problem);
        return {machine::dos_error::access_denied, 0};
    }
    // Waits as a file's reads and writes wait: O_NONBLOCK off. It is the
    // only flag of F_SETFL's that the openings set.
    ::fcntl(fd, F_SETFL, 0);
    if (fd > 0xFFFF) {
        ::close(fd);
        return {machine::dos_error::too_many_open_files, 0};
    }
    host::open_files()[static_cast<uint16_t>(fd)] = host::OpenFile{fd, access, write_protected, 0, path};
    notes().failed_errno = 0;
    notes().failed_problem = FileProblem::none;
    return {0, static_cast<uint16_t>(fd)};
}

// Whether the path the file was opened by names it still: the same file
// (device and inode), found by a walk of the path as the opening walked
// it, through the same links. A file removed, renamed away, or with
// another one renamed or copied in under its name while the program
// waited would take records that whoever reads that path never sees.
bool still_named(const host::OpenFile& f, int& error, FileProblem& problem) {
    struct stat open {};
    if (::fstat(f.fd, &open) != 0) return true;
    host::WalkedPath walked = host::walk_path(f.path, true);
    if (walked.folder < 0) {
        error = walked.error;
        problem = walked.problem;
        return false;
    }
    struct stat named {};
    bool found = ::fstatat(walked.folder, walked.entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0;
    error = errno;
    ::close(walked.folder);
    problem = FileProblem::none;
    if (!found) return false;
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
    auto& files = host::open_files();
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

void host::tell_made_file() {
    const native::Notes& n = notes();
    if (n.made_path.empty()) return;
    // Read through the same walk as every opening, and only while the name
    // still names the file made: a file removed since (a run that failed)
    // or replaced is not this run's to tell of.
    host::WalkedPath walked = host::walk_path(n.made_path, false);
    if (walked.folder < 0) return;
    int fd = ::openat(walked.folder, walked.entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    ::close(walked.folder);
    if (fd < 0) return;
    struct stat st {};
    std::vector<uint8_t> records(color_table_end);
    ssize_t got = -1;
    if (::fstat(fd, &st) == 0 && st.st_dev == n.made_device && st.st_ino == n.made_inode)
        got = ::pread(fd, records.data(), records.size(), 0);
    ::close(fd);
    if (got < 0) return;
    records.resize(static_cast<size_t>(got));
    bool monochrome = emulated_pc::machine_pc().video_mode == emulated_pc::monochrome_mode;
    std::string path = n.made_path[0] == '/' ? n.made_path : native::current_directory() + "/" + n.made_path;
    std::string line = n.program_name + ": " +
                       native::shown("made " + path + " " + native::made_file_holds(records, monochrome)) + "\n";
    host::write_all(2, line.data(), line.size());
}

std::string native::file_named_by(const char* path) {
    const native::Process::NamedFile& named = process().named_file;
    const char* slash = ::strrchr(path, '/');
    bool stands = !named.file.empty() && named.stands_for == (slash != nullptr ? slash + 1 : path);
    return stands ? named.file : path;
}

std::string native::name_on_disk(const std::string& path) {
    return resolve_case(path);
}

namespace machine {

DosResult dos_open(const char* path, uint8_t access_code) {
    uint8_t mode = access_code & 7;
    if (mode > access::read_write) return {dos_error::invalid_access_code, 0};
    std::string name = resolve_case(native::file_named_by(path));
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    flags |= mode == access::read_only ? O_RDONLY : mode == access::write_only ? O_WRONLY : O_RDWR;
    FileProblem problem = FileProblem::none;
    struct stat opened {};
    int fd = open_entry(name, flags, problem, opened);
    if (fd < 0 && errno == EROFS) {
        // A read-only file system opens like a write-protected disk: the
        // records can be read, and the first write fails.
        fd = open_entry(name, O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_RDONLY, problem, opened);
        if (fd >= 0) return keep(fd, &opened, access_code, true, name);
        errno = EROFS;
    }
    if (fd < 0) {
        int error = errno;
        if (error == ENOENT && !is_directory(native::directory_of(name))) {
            failed(FileCall::open, name, error);
            return {dos_error::path_not_found, 0};
        }
        return {failed(FileCall::open, name, error, problem), 0};
    }
    return keep(fd, &opened, access_code, false, name);
}

DosResult dos_create(const char* path, uint16_t attributes) {
    std::string name = resolve_case(native::file_named_by(path));
    mode_t mode = (attributes & 1) != 0 ? 0444 : 0666;  // the read-only attribute
    host::WalkedPath walked = host::walk_path(name, false);
    if (walked.folder < 0) return {failed(FileCall::create, name, walked.error, walked.problem), 0};
    // Only a new entry: a file that came into being since the open failed
    // keeps its bytes, and a symbolic link, dangling or not, is not written
    // through.
    int fd = ::openat(walked.folder, walked.entry.c_str(),
                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    int error = errno;
    ::close(walked.folder);
    if (fd < 0) {
        if (error == EEXIST && link_into_missing_directory(name)) return {dos_error::path_not_found, 0};
        FileProblem problem = error == EEXIST && dangling(name) ? FileProblem::dangling_link : FileProblem::none;
        return {failed(FileCall::create, name, error, problem), 0};
    }
    host::note_created(fd, name);
    struct stat made {};
    return keep(fd, ::fstat(fd, &made) == 0 ? &made : nullptr, access::read_write, false, name);
}

uint16_t dos_close(Handle handle) {
    host::OpenFile* f = find(handle);
    if (f == nullptr) return dos_error::invalid_handle;
    int fd = f->fd;
    std::string path = f->path;
    host::open_files().erase(handle);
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
