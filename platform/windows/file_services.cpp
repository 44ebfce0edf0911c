// DOS's file services of platform/machine.h on Windows, over the
// wide-character Win32 calls: every opening asks for no sharing
// restrictions (as DOS's compatibility mode: another program may read,
// write, rename or delete the file meanwhile); a read or write takes a
// lock on the whole file (LockFileEx) that it holds until the program
// waits, waiting at most native::lock_wait_ms for another program's; before the
// first write of each locked step the path is seen to name the file still
// (volume serial and file index); reparse points are judged as the Linux
// machine judges symbolic links (file_rules.h).
#include <windows.h>

#include <string>

#include "platform/machine.h"
#include "platform/native/notes.h"
#include "platform/native/process.h"
#include "platform/windows/file_rules.h"
#include "platform/windows/state.h"

namespace w = windows_machine;
using native::notes;
using w::FileCall;

namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

uint16_t fail(const w::DosFailure& f) {
    if (f.error == machine::dos_error::fail_on_int24) native::process().last_critical = f.critical;
    return f.error;
}

void note_failure(const std::string& path, uint32_t error) {
    notes().failed_path = path;
    notes().failed_errno = w::errno_of(error);
    notes().failed_problem = native::FileProblem::none;
}

uint16_t failed(FileCall call, const std::string& path, uint32_t error) {
    note_failure(path, error);
    return fail(w::dos_failure(call, error));
}

w::OpenFile* find(machine::Handle handle) {
    auto it = w::state().files.find(handle);
    return it == w::state().files.end() ? nullptr : &it->second;
}

bool identity_of(HANDLE h, w::FileIdentity& id) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info)) return false;
    id = w::FileIdentity{info.dwVolumeSerialNumber,
                         static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
    return true;
}

// What the entry at `name` is, for the judgement of a reparse point.
w::ReparseFacts facts_of(const std::wstring& name, bool creating) {
    w::ReparseFacts f{false, false, false, creating};
    WIN32_FIND_DATAW data{};
    HANDLE search = ::FindFirstFileW(name.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return f;
    ::FindClose(search);
    f.reparse_point = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    f.name_surrogate = f.reparse_point && IsReparseTagNameSurrogate(data.dwReserved0);
    f.target_exists = ::GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES;
    return f;
}

uint64_t last_written(HANDLE h) {
    FILETIME written{};
    if (!::GetFileTime(h, nullptr, nullptr, &written)) return 0;
    return static_cast<uint64_t>(written.dwHighDateTime) << 32 | written.dwLowDateTime;
}

w::CreatedFile* created_entry(const w::FileIdentity& id) {
    for (w::CreatedFile& c : w::state().created)
        if (w::same_file(c.identity, id)) return &c;
    return nullptr;
}

machine::DosResult keep(HANDLE h, uint8_t access, const std::string& path) {
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        // A pipe or a console is no file to keep records in.
        ::CloseHandle(h);
        note_failure(path, ERROR_ACCESS_DENIED);
        return {machine::dos_error::access_denied, 0};
    }
    w::State& s = w::state();
    if (s.files.size() >= 0xFF00) {
        ::CloseHandle(h);
        return {machine::dos_error::too_many_open_files, 0};
    }
    while (s.files.count(s.next_handle) != 0 || s.next_handle < 5) ++s.next_handle;
    uint16_t handle = s.next_handle++;
    w::OpenFile f{h, access, 0, path, {}};
    identity_of(h, f.identity);
    s.files.emplace(handle, f);
    notes().failed_errno = 0;
    notes().failed_problem = native::FileProblem::none;
    return {0, handle};
}

// The one lock of the whole file, from offset 0 as far as any file grows:
// exclusive for a file opened for writing, shared for one opened for
// reading only.
bool try_lock(const w::OpenFile& f) {
    OVERLAPPED at{};
    DWORD flags = LOCKFILE_FAIL_IMMEDIATELY;
    if ((f.access & 7) != machine::access::read_only) flags |= LOCKFILE_EXCLUSIVE_LOCK;
    if (::LockFileEx(f.handle, flags, 0, MAXDWORD, MAXDWORD, &at)) return true;
    DWORD error = ::GetLastError();
    // A file system that keeps no locks is done without.
    return error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING;
}

bool lock(w::OpenFile& f) {
    if (f.locked) return true;
    if (!w::lock_within_wait([&] { return try_lock(f); }, [] { return static_cast<uint64_t>(::GetTickCount64()); },
                             [](uint32_t ms) { ::Sleep(ms); })) {
        notes().failed_path = f.path;
        notes().failed_errno = w::errno_of(ERROR_LOCK_VIOLATION);
        notes().failed_problem = native::FileProblem::locked;
        return false;
    }
    f.locked = true;
    f.checked = false;
    return true;
}

// Whether the path the file was opened by names it still.
bool still_named(const w::OpenFile& f) {
    HANDLE named = ::CreateFileW(w::wide(f.path).c_str(), 0, share_all, nullptr, OPEN_EXISTING, 0, nullptr);
    if (named == INVALID_HANDLE_VALUE) {
        note_failure(f.path, ::GetLastError());
        return false;
    }
    w::FileIdentity id{};
    bool known = identity_of(named, id);
    ::CloseHandle(named);
    if (known && w::same_file(id, f.identity)) return true;
    notes().failed_path = f.path;
    notes().failed_errno = w::errno_of(ERROR_ALREADY_EXISTS);
    notes().failed_problem = native::FileProblem::not_opened;
    return false;
}

}  // namespace

void windows_machine::unlock_files() {
    for (auto& entry : state().files) {
        OpenFile& f = entry.second;
        if (!f.locked) continue;
        OVERLAPPED at{};
        ::UnlockFileEx(f.handle, 0, MAXDWORD, MAXDWORD, &at);
        f.locked = false;
    }
}

namespace machine {

DosResult dos_open(const char* path, uint8_t access_code) {
    uint8_t mode = access_code & 7;
    if (mode > access::read_write) return {dos_error::invalid_access_code, 0};
    std::string name = native::file_named_by(path);
    std::wstring wname = w::wide(name);
    DWORD desired = mode == access::read_only    ? GENERIC_READ
                    : mode == access::write_only ? GENERIC_WRITE
                                                 : GENERIC_READ | GENERIC_WRITE;
    HANDLE h = ::CreateFileW(wname.c_str(), desired, share_all, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {failed(FileCall::open, name, ::GetLastError()), 0};
    return keep(h, access_code, name);
}

DosResult dos_create(const char* path, uint16_t attributes) {
    std::string name = native::file_named_by(path);
    std::wstring wname = w::wide(name);
    if (w::judge_reparse(facts_of(wname, true)) == w::ReparseVerdict::refuse_dangling) {
        note_failure(name, ERROR_ACCESS_DENIED);
        notes().failed_problem = native::FileProblem::dangling_link;
        return {dos_error::access_denied, 0};
    }
    DWORD kind = (attributes & 1) != 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
    // Only a new entry: a file that came into being since the open failed
    // keeps its bytes.
    HANDLE h =
        ::CreateFileW(wname.c_str(), GENERIC_READ | GENERIC_WRITE, share_all, nullptr, CREATE_NEW, kind, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {failed(FileCall::create, name, ::GetLastError()), 0};
    w::FileIdentity id{};
    if (identity_of(h, id)) w::state().created.push_back(w::CreatedFile{id, last_written(h)});
    return keep(h, access::read_write, name);
}

uint16_t dos_close(Handle handle) {
    w::OpenFile* f = find(handle);
    if (f == nullptr) return dos_error::invalid_handle;
    HANDLE h = f->handle;
    if (w::CreatedFile* c = created_entry(f->identity); c != nullptr) c->written = last_written(h);
    w::state().files.erase(handle);
    ::CloseHandle(h);
    return 0;
}

uint16_t dos_commit(Handle handle) {
    w::OpenFile* f = find(handle);
    if (f == nullptr) return dos_error::invalid_handle;
    // What the handle wrote reaches the disk; a fault of the disk shows here.
    if (::FlushFileBuffers(f->handle)) return 0;
    DWORD error = ::GetLastError();
    if (error == ERROR_INVALID_FUNCTION) return 0;  // a device without buffers keeps nothing to flush
    return failed(FileCall::close, f->path, error);
}

uint16_t dos_delete(const char* path) {
    std::string name = native::file_named_by(path);
    HANDLE h = ::CreateFileW(w::wide(name).c_str(), DELETE | FILE_READ_ATTRIBUTES, share_all, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? dos_error::file_not_found : failed(FileCall::open, name, error);
    }
    // Only a file this run made, as it left it: not one that came under
    // the name since, nor one another program has written meanwhile.
    w::FileIdentity id{};
    w::CreatedFile* c = identity_of(h, id) ? created_entry(id) : nullptr;
    uint16_t error = dos_error::access_denied;
    if (c != nullptr && c->written == last_written(h)) {
        FILE_DISPOSITION_INFO gone{TRUE};
        error = ::SetFileInformationByHandle(h, FileDispositionInfo, &gone, sizeof gone)
                    ? 0
                    : failed(FileCall::open, name, ::GetLastError());
    }
    ::CloseHandle(h);
    if (error == 0) w::state().created.erase(w::state().created.begin() + (c - w::state().created.data()));
    return error;
}

SeekResult dos_seek(Handle handle, uint32_t offset, uint8_t origin) {
    w::OpenFile* f = find(handle);
    if (f == nullptr) return {dos_error::invalid_handle, 0};
    if (origin > seek_from::end) return {dos_error::invalid_function, 0};
    int64_t base = static_cast<int64_t>(f->position);
    if (origin == seek_from::start) base = 0;
    if (origin == seek_from::end) {
        LARGE_INTEGER size{};
        if (!::GetFileSizeEx(f->handle, &size)) return {fail(w::dos_failure(FileCall::seek, ::GetLastError())), 0};
        base = size.QuadPart;
    }
    int64_t distance =
        origin == seek_from::start ? static_cast<int64_t>(offset) : static_cast<int64_t>(static_cast<int32_t>(offset));
    int64_t at = base + distance;
    if (at < 0) return {failed(FileCall::seek, f->path, ERROR_NEGATIVE_SEEK), 0};
    f->position = static_cast<uint64_t>(at);
    constexpr int64_t greatest = 0xFFFFFFFF;
    return {0, static_cast<uint32_t>(at > greatest ? greatest : at)};
}

DosResult dos_read(Handle handle, void* buffer, uint16_t count) {
    w::OpenFile* f = find(handle);
    if (f == nullptr) return {dos_error::invalid_handle, 0};
    if ((f->access & 7) == access::write_only) {
        note_failure(f->path, ERROR_ACCESS_DENIED);
        return {dos_error::access_denied, 0};
    }
    if (!lock(*f)) return {dos_error::lock_violation, 0};
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(f->position);
    at.OffsetHigh = static_cast<DWORD>(f->position >> 32);
    DWORD n = 0;
    if (!::ReadFile(f->handle, buffer, count, &n, &at) && ::GetLastError() != ERROR_HANDLE_EOF)
        return {failed(FileCall::read, f->path, ::GetLastError()), 0};
    f->position += n;
    return {0, static_cast<uint16_t>(n)};
}

DosResult dos_write(Handle handle, const void* buffer, uint16_t count) {
    w::OpenFile* f = find(handle);
    if (f == nullptr) return {dos_error::invalid_handle, 0};
    if ((f->access & 7) == access::read_only) {
        note_failure(f->path, ERROR_ACCESS_DENIED);
        return {dos_error::access_denied, 0};
    }
    if (!lock(*f)) return {dos_error::lock_violation, 0};
    if (!f->checked) {
        // Before the first write of each locked step: the whole step goes
        // to the file the path names, or none of it is written.
        if (!still_named(*f)) return {dos_error::access_denied, 0};
        f->checked = true;
    }
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(f->position);
    at.OffsetHigh = static_cast<DWORD>(f->position >> 32);
    DWORD n = 0;
    if (!::WriteFile(f->handle, buffer, count, &n, &at)) {
        DWORD error = ::GetLastError();
        note_failure(f->path, error);
        w::DosFailure failure = w::dos_failure(FileCall::write, error);
        if (!failure.short_write) return {fail(failure), 0};
    }
    f->position += n;
    return {0, static_cast<uint16_t>(n)};
}

uint8_t critical_error() {
    return native::process().last_critical;
}

}  // namespace machine
