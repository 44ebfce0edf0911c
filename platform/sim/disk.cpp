// The simulated machine's drives: a folder on the host (root/X for drive X),
// which a test can also reach with the host's own calls, or memory alone,
// where a run makes no file-system call (the fuzz targets run a program per
// input). Both answer the DOS file services alike: the same errors, the same
// positions, a write past the end filling the gap with zeros.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/sim/machine_internal.h"

namespace sim {

namespace {

// The normal path of the folder that holds `dos_path`: "C:" for a file in
// the root of drive C.
std::string parent_of(const Machine& m, const std::string& dos_path) {
    std::string p = normal(m, dos_path);
    return p.substr(0, p.rfind('\\') == std::string::npos ? p.size() : p.rfind('\\'));
}

}  // namespace

PathKind path_kind(const Machine& m, const std::string& dos_path) {
    if (m.disk == Disk::memory) {
        std::string p = normal(m, dos_path);
        if (m.memory_directories.count(p) != 0) return PathKind::directory;
        return m.memory_files.count(p) != 0 ? PathKind::file : PathKind::missing;
    }
    auto h = m.host_path(dos_path);
    if (std::filesystem::is_directory(h)) return PathKind::directory;
    return std::filesystem::exists(h) ? PathKind::file : PathKind::missing;
}

bool parent_exists(const Machine& m, const std::string& dos_path) {
    if (m.disk == Disk::memory) return m.memory_directories.count(parent_of(m, dos_path)) != 0;
    return std::filesystem::is_directory(m.host_path(dos_path).parent_path());
}

bool disk_open(Machine& m, const std::string& dos_path, int flags, OpenFile& f) {
    if (m.disk == Disk::memory) {
        f.fd = -1;
        f.path = normal(m, dos_path);
        f.position = 0;
        if (flags & O_TRUNC) m.memory_files[f.path].clear();
        return true;
    }
    f.fd = ::open(m.host_path(dos_path).c_str(), flags, 0644);
    return f.fd >= 0;
}

bool disk_remove(Machine& m, const std::string& dos_path) {
    if (m.disk == Disk::memory) return m.memory_files.erase(normal(m, dos_path)) == 1;
    return ::unlink(m.host_path(dos_path).c_str()) == 0;
}

void disk_close(OpenFile& f) {
    if (f.fd >= 0) ::close(f.fd);
}

int64_t disk_seek(Machine& m, OpenFile& f, int64_t offset, int whence) {
    if (f.fd >= 0) return ::lseek(f.fd, static_cast<off_t>(offset), whence);
    int64_t base = whence == SEEK_SET   ? 0
                   : whence == SEEK_CUR ? f.position
                                        : static_cast<int64_t>(m.memory_files[f.path].size());
    if (base + offset < 0) return -1;
    f.position = static_cast<uint32_t>(base + offset);
    return f.position;
}

int64_t disk_read(Machine& m, OpenFile& f, void* buffer, uint16_t count) {
    if (f.fd >= 0) return ::read(f.fd, buffer, count);
    const std::vector<uint8_t>& bytes = m.memory_files[f.path];
    size_t n = f.position >= bytes.size() ? 0 : std::min<size_t>(count, bytes.size() - f.position);
    if (n != 0) std::memcpy(buffer, bytes.data() + f.position, n);
    f.position += static_cast<uint32_t>(n);
    return static_cast<int64_t>(n);
}

int64_t disk_write(Machine& m, OpenFile& f, const void* buffer, uint16_t count) {
    if (f.fd >= 0) return ::write(f.fd, buffer, count);
    std::vector<uint8_t>& bytes = m.memory_files[f.path];
    if (bytes.size() < f.position + size_t{count}) bytes.resize(f.position + size_t{count});
    if (count != 0) std::memcpy(bytes.data() + f.position, buffer, count);
    f.position += count;
    return count;
}

}  // namespace sim
