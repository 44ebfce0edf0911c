#include "platform/host/program_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace host {

namespace {

bool is_program(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Joins a relative path to `base` and drops "." and empty components;
// ".." stays, since a link in between may lead elsewhere.
std::string absolute(const std::string& path, const std::string& base) {
    std::string joined = !path.empty() && path[0] == '/' ? path : base + "/" + path;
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
        return is_program(path) ? path : std::string{};
    }
    std::string dirs = path_variable != nullptr ? path_variable : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (dir.empty()) dir = ".";  // an empty entry is the current directory
        std::string path = absolute(dir + "/" + argument, cwd);
        if (is_program(path)) return path;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

std::string current_directory() {
    std::vector<char> buffer(4096);
    std::string physical;
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (buffer.size() > (1u << 20)) return ".";
        buffer.resize(buffer.size() * 2);
    }
    physical = buffer.data();
    const char* pwd = ::getenv("PWD");
    struct stat a {
    }, b{};
    if (pwd != nullptr && pwd[0] == '/' && ::stat(pwd, &a) == 0 && ::stat(".", &b) == 0 && a.st_dev == b.st_dev &&
        a.st_ino == b.st_ino)
        return pwd;
    return physical;
}

}  // namespace host
