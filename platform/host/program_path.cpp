#include "platform/host/program_path.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/native/paths.h"

namespace host {

namespace {

// Joins a relative path to `base` and drops "." and empty components;
// ".." stays, since a link in between may lead elsewhere. Empty when a
// relative path has no base to go on.
std::string absolute(const std::string& path, const std::string& base) {
    bool relative = path.empty() || path[0] != '/';
    if (relative && base.empty()) return {};
    std::string joined = relative ? base + "/" + path : path;
    std::vector<std::string> parts;
    std::string part;
    for (size_t i = 0; i <= joined.size(); ++i) {
        if (i == joined.size() || joined[i] == '/') {
            if (!part.empty() && part != ".") parts.push_back(part);
            part.clear();
        } else {
            part += joined[i];
        }
    }
    std::string out;
    for (const auto& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

}  // namespace

std::string resolve_program_path(const std::string& argument, const std::string& cwd, const char* path_variable) {
    if (argument.empty()) return {};
    if (argument.find('/') != std::string::npos) {
        std::string path = absolute(argument, cwd);
        return !path.empty() && native::is_program(path) ? path : std::string{};
    }
    std::string dirs = path_variable != nullptr ? path_variable : "/usr/local/bin:/usr/bin:/bin";
    return native::first_on_path(dirs, argument, [&](const std::string& candidate) {
        std::string path = absolute(candidate, cwd);
        return !path.empty() && native::is_program(path) ? path : std::string{};
    });
}

bool names_program(const std::string& path, const native::RunningProgram& running) {
    struct stat st {};
    return running.known && !path.empty() && path[0] == '/' && ::stat(path.c_str(), &st) == 0 &&
           st.st_dev == running.device && st.st_ino == running.inode;
}

std::string program_path(const std::string& argument, const char* started_by, const std::string& cwd,
                         const char* path_variable, const native::RunningProgram& running) {
    // argv[0] is whatever the starting program chose to pass; it counts
    // only where it leads to this very program, never to another file of
    // that name (an earlier one on PATH, or ../../bin/true).
    std::string candidates[] = {
        resolve_program_path(argument, cwd, path_variable),
        started_by != nullptr && started_by[0] != 0 ? absolute(started_by, cwd) : std::string{},
        running.path,
    };
    for (const std::string& path : candidates) {
        if (names_program(path, running)) return path;
    }
    return {};
}

}  // namespace host

native::RunningProgram native::running_program() {
    native::RunningProgram running{false, 0, 0, {}};
    struct stat st {};
    if (::stat("/proc/self/exe", &st) != 0) return running;
    running = native::RunningProgram{true, st.st_dev, st.st_ino, {}};
    char link[PATH_MAX + 1];  // on the stack: a page of the heap touched first costs the start a fault
    ssize_t n = ::readlink("/proc/self/exe", link, sizeof link);
    if (n > 0 && static_cast<size_t>(n) < sizeof link) running.path.assign(link, static_cast<size_t>(n));
    return running;
}

std::string native::current_directory() {
    char first[4096];  // on the stack, as above; a longer name takes the heap
    std::vector<char> longer;
    char* buffer = first;
    size_t size = sizeof first;
    while (::getcwd(buffer, size) == nullptr) {
        if (errno != ERANGE || size > (1u << 20)) return {};
        size *= 2;
        longer.resize(size);
        buffer = longer.data();
    }
    std::string physical = buffer;
    const char* pwd = ::getenv("PWD");
    struct stat a {
    }, b{};
    if (pwd != nullptr && pwd[0] == '/' && ::stat(pwd, &a) == 0 && ::stat(".", &b) == 0 && a.st_dev == b.st_dev &&
        a.st_ino == b.st_ino)
        return pwd;
    return physical;
}
