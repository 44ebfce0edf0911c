#include "faces/linux/manual.h"

#include <stdlib.h>
#include <sys/stat.h>

#include "platform/native/paths.h"
#include "platform/native/shown.h"

namespace command_line {

namespace {

constexpr char default_places[] = "/usr/local/share/man:/usr/share/man";

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The directories man searches: MANPATH, an empty entry of it (a leading,
// trailing or doubled colon) standing for man's own list, as man reads it;
// where MANPATH is not set, share/man beside the program's bin directory
// and man's own list.
std::string places(const std::string& directory) {
    const char* manpath = ::getenv("MANPATH");
    if (manpath == nullptr || *manpath == 0)
        return directory.empty() ? default_places : directory + "/../share/man:" + default_places;
    std::string given = manpath, out;
    for (size_t start = 0; start <= given.size();) {
        size_t end = given.find(':', start);
        if (end == std::string::npos) end = given.size();
        std::string entry = given.substr(start, end - start);
        out += (out.empty() ? "" : ":") + (entry.empty() ? std::string(default_places) : entry);
        start = end + 1;
    }
    return out;
}

}  // namespace

std::string manual(const std::string& name, const std::string& directory) {
    std::string page = name + ".1";
    std::string found = native::first_on_path(places(directory), "man1/" + page, [](const std::string& path) {
        return exists(path) || exists(path + ".gz") ? path : std::string();
    });
    if (!found.empty()) return "man " + name;
    std::string beside = directory + "/man1/" + page;
    if (!directory.empty() && exists(beside)) return "man " + native::shown(beside);
    return "not where man looks; the archive has it in man1/ and make install\n"
           "        in PREFIX/share/man/man1. Read it with\n"
           "        man -l PREFIX/share/man/man1/" +
           page +
           ", or add PREFIX/share/man to\n"
           "        MANPATH: export MANPATH=PREFIX/share/man:";
}

}  // namespace command_line
