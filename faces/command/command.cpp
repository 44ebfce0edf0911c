// command: the command interpreter that TAVFRESH needs on Linux.
//
// "command /C PROGRAM [ARGUMENTS]" runs PROGRAM as DOS's interpreter runs
// the words after /C: a name with a "/" as written, a bare name from the
// current directory first, then from each directory of PATH. No shell
// reads the words; the program's exit status is command's own.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <string>

#include "platform/host/paths.h"

namespace {

// Where DOS's interpreter finds `name`; empty when nowhere. The result
// keeps the directory in front, so that the program sees where it was
// loaded from.
std::string find_program(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    if (host::is_program("./" + name)) return "./" + name;
    const char* path = ::getenv("PATH");
    if (path == nullptr) return {};
    return host::first_on_path(path, name, [](const std::string& candidate) {
        return host::is_program(candidate) ? candidate : std::string{};
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || ::strcasecmp(argv[1], "/C") != 0) {
        ::fputs(
            "usage: command /C PROGRAM [ARGUMENTS]\n"
            "Runs PROGRAM as DOS's command interpreter runs the words after /C: from the current\n"
            "directory first, then from PATH; no shell reads them.\n",
            stderr);
        return 2;
    }
    if (argc < 3) return 0;  // nothing to run
    std::string program = find_program(argv[2]);
    if (program.empty()) {
        ::fprintf(stderr, "command: %s: Bad command or file name\n", argv[2]);
        return 1;
    }
    argv[2] = program.data();
    ::execv(program.c_str(), argv + 2);
    ::fprintf(stderr, "command: %s: %s\n", program.c_str(), ::strerror(errno));
    return 126;
}
