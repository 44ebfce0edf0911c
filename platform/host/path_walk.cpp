#include "platform/host/path_walk.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace host {

namespace {

// As many links as the kernel follows in one path; beyond, the walk fails
// as a loop.
constexpr int most_links = 40;

// The components of `text` pushed onto `rest`, the first one last, so
// that the walk takes them from the back.
void push_components(std::vector<std::string>& rest, const std::string& text) {
    std::vector<std::string> parts;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        if (!part.empty() && part != ".") parts.push_back(part);
        start = end + 1;
    }
    rest.insert(rest.end(), parts.rbegin(), parts.rend());
}

int open_root(bool absolute) {
    return ::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// A symbolic link in a sticky directory that everyone may write to (/tmp)
// is followed only when it belongs to the directory's owner or to the user
// running the program: any other user may have planted it there to have
// the program write wherever it points. The kernel refuses the same links
// when fs.protected_symlinks is on; many machines have that off.
bool may_follow(int folder, const struct stat& link) {
    struct stat dir {};
    if (::fstat(folder, &dir) != 0) return false;
    bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == dir.st_uid || link.st_uid == ::geteuid();
}

// The target of the link that `link` (O_PATH) holds; empty when it cannot
// be read.
std::string target_of(int link) {
    std::vector<char> target(PATH_MAX + 1);
    ssize_t n = ::readlinkat(link, "", target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return {};
    return std::string(target.data(), static_cast<size_t>(n));
}

WalkedPath failure(int folder, int error, native::FileProblem problem = native::FileProblem::none) {
    if (folder >= 0) ::close(folder);
    return WalkedPath{-1, {}, error, problem};
}

}  // namespace

bool shared_sticky(int folder) {
    struct stat dir {};
    if (::fstat(folder, &dir) != 0) return true;
    return (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
}

WalkedPath walk_path(const std::string& path, bool follow_last) {
    if (path.empty()) return failure(-1, ENOENT);
    std::vector<std::string> rest;  // the components still to walk, the next one last
    push_components(rest, path);
    int folder = open_root(path[0] == '/');
    if (folder < 0) return failure(-1, errno);
    if (rest.empty()) rest.push_back(".");  // "/" itself: the walk ends on its own entry
    for (int links = 0;;) {
        std::string part = rest.back();
        rest.pop_back();
        bool last = rest.empty();
        if (last && !follow_last) return WalkedPath{folder, part};
        if (last) {
            // Examined where it lies; only a link is held by a descriptor
            // of its own (below), for the target read to be that link's.
            WalkedPath found{folder, part};
            if (::fstatat(folder, part.c_str(), &found.stat, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno == ENOENT) return found;  // the opening tells the rest
                return failure(folder, errno);
            }
            found.examined = !S_ISLNK(found.stat.st_mode);
            if (found.examined) return found;
        } else {
            // A directory on the way, opened as one: O_DIRECTORY with
            // O_NOFOLLOW fails on a link (and on any other entry), so what
            // opens is a directory itself; the rest is examined below.
            int dir = ::openat(folder, part.c_str(), O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC);
            if (dir >= 0) {
                ::close(folder);
                folder = dir;
                continue;
            }
            if (errno != ENOTDIR) return failure(folder, errno);
        }
        // The entry itself, whatever it is: a link is held, not followed,
        // so the link examined is the one whose target is read.
        int at = ::openat(folder, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (at < 0) {
            if (last && errno == ENOENT) return WalkedPath{folder, part};  // the opening tells the rest
            return failure(folder, errno);
        }
        struct stat entry {};
        if (::fstat(at, &entry) != 0) {
            int error = errno;
            ::close(at);
            return failure(folder, error);
        }
        if (S_ISLNK(entry.st_mode)) {
            bool allowed = may_follow(folder, entry);
            std::string target = allowed ? target_of(at) : std::string();
            ::close(at);
            if (!allowed) return failure(folder, EACCES, native::FileProblem::planted_link);
            if (++links > most_links) return failure(folder, ELOOP);
            if (target.empty()) return failure(folder, ENOENT);
            if (target[0] == '/') {
                ::close(folder);
                folder = open_root(true);
                if (folder < 0) return failure(-1, errno);
            }
            size_t before = rest.size();
            push_components(rest, target);
            if (rest.size() == before) rest.push_back(".");  // a link to "/" or "."
            continue;
        }
        if (last) {
            ::close(at);
            return WalkedPath{folder, part};
        }
        if (!S_ISDIR(entry.st_mode)) {
            ::close(at);
            return failure(folder, ENOTDIR);
        }
        ::close(folder);
        folder = at;
    }
}

}  // namespace host
