// Paths as a native machine (Linux, Windows) takes them apart and looks
// programs up, for the machine itself, the command-line face and on Linux
// bin/tavcom, which links them without the terminal (platform/host/paths.cpp,
// platform/windows/face_services.cpp).
#pragma once

#include <string>

namespace native {

// The directory that holds `path`'s last component: "." for a bare name,
// "/" for an entry of the root.
std::string directory_of(const std::string& path);

// Whether `path` names its file from the root, not from the current
// directory: on Linux it begins with "/", on Windows with a drive's root,
// a server or "\".
bool is_absolute_path(const std::string& path);

// Whether `path` is a regular file this user may run.
bool is_program(const std::string& path);

// The first "DIRECTORY/name" over the directories of the colon-separated
// list `directories` (an empty one is the current directory, ".") for
// which `take` gives a path; that path, or empty when none does. `take`
// gives the path to use for a candidate, or empty to go on.
template <class Take>
std::string first_on_path(const std::string& directories, const std::string& name, Take take) {
    for (size_t start = 0; start <= directories.size();) {
        size_t end = directories.find(':', start);
        if (end == std::string::npos) end = directories.size();
        std::string directory = directories.substr(start, end - start);
        std::string taken = take((directory.empty() ? "." : directory) + "/" + name);
        if (!taken.empty()) return taken;
        start = end + 1;
    }
    return {};
}

}  // namespace native
