// tavcom: the command interpreter that TAVFRESH needs on Linux.
//
// "tavcom /C PROGRAM [ARGUMENTS]" runs PROGRAM as DOS's interpreter runs
// the words after /C: a name with a "/" as written, a bare name from the
// current directory first, then from each directory of PATH. No shell
// reads the words; the program's exit status is the interpreter's own. The
// words come from whoever set COMSPEC's command up: in its lines a name's
// control bytes are shown as \xHH, never sent to the terminal.
// Its name (TAV_COMMAND_INTERPRETER) is no shell's builtin, as "command"
// is, so that it is found where a shell would run its own instead.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <string>

#include "faces/linux/manual.h"
#include "platform/host/program_path.h"
#include "platform/native/paths.h"
#include "platform/native/shown.h"

namespace {

constexpr char name[] = TAV_COMMAND_INTERPRETER;

// Exit statuses besides the program's own, as a shell gives them.
constexpr int not_found = 1;     // DOS's "Bad command or file name"
constexpr int misuse = 2;        // no /C
constexpr int cannot_run = 126;  // found, but the system would not run it
constexpr int refused = 1;       // set-user-ID or set-group-ID: nothing run

std::string usage(const char* argv0) {
    const std::string n = name;
    std::string program = host::resolve_program_path(argv0, native::current_directory(), ::getenv("PATH"));
    return "Usage: " + n + " /C PROGRAM [ARGUMENTS]\n       " + n + " --help | -h | --version\n" + n +
           " runs PROGRAM as DOS's command interpreter runs the words after /C:\n"
           "from the current directory first, then from PATH; no shell reads them.\n"
           "Its exit status is PROGRAM's; " +
           std::to_string(not_found) + " when PROGRAM is found nowhere,\n" + std::to_string(cannot_run) +
           " when it cannot be run. TAVFRESH runs it through COMSPEC, for instance\n"
           "    cd /opt/tavro && COMSPEC=/opt/tavro/" +
           n + " ./tavfresh\nManual: " + command_line::manual(n, program.empty() ? "" : native::directory_of(program)) +
           "\n";
}

// Arguments that are no command: one line on what was wrong and where
// help is, as the programs refuse theirs.
int refuse(const std::string& why) {
    ::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", name, native::shown(why).c_str(), name);
    return misuse;
}

// Where DOS's interpreter finds `program`; empty when nowhere. The result
// keeps the directory in front, so that the program sees where it was
// loaded from.
std::string find_program(const std::string& program) {
    // A path that leads to no file (or through a link to none) names no
    // program; one the system will not let us follow or run is found, and
    // fails with the system's reason.
    if (program.find('/') != std::string::npos) {
        bool nowhere = ::access(program.c_str(), F_OK) != 0 && (errno == ENOENT || errno == ENOTDIR);
        return nowhere ? std::string{} : program;
    }
    if (native::is_program("./" + program)) return "./" + program;
    const char* path = ::getenv("PATH");
    if (path == nullptr) return {};
    return native::first_on_path(path, program, [](const std::string& candidate) {
        return native::is_program(candidate) ? candidate : std::string{};
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (::geteuid() != ::getuid() || ::getegid() != ::getgid()) {
        // Set-user-ID or set-group-ID: it would run any program it finds
        // with rights the user who started it has not got.
        ::fprintf(stderr,
                  "%s: runs as another user or group than the one who started it (set-user-ID or set-group-ID), "
                  "with rights that user has not got; nothing was run\n",
                  name);
        return refused;
    }
    // Only the first word can be an option: the words after /C are the
    // command's, whatever they spell.
    const char* first = argc >= 2 ? argv[1] : "";
    if (::strcmp(first, "--help") == 0 || ::strcmp(first, "-h") == 0) {
        ::fputs(usage(argv[0]).c_str(), stdout);
        return 0;
    }
    if (::strcmp(first, "--version") == 0) {
        ::printf("%s (TAVRO's configuration tools) %s\n", name, TAV_VERSION);
        return 0;
    }
    if (argc < 2) return refuse("/C PROGRAM is missing");
    if (::strcasecmp(first, "/C") != 0)
        return refuse(first[0] == '-' && first[1] != 0
                          ? "unknown option \"" + std::string(first) + "\""
                          : "unexpected operand \"" + std::string(first) + "\": the words to run follow /C");

    if (argc < 3) return 0;  // nothing to run
    std::string program = find_program(argv[2]);
    if (program.empty()) {
        ::fprintf(stderr, "%s: %s: Bad command or file name\n", name, native::shown(argv[2]).c_str());
        return not_found;
    }
    argv[2] = program.data();
    ::execv(program.c_str(), argv + 2);
    ::fprintf(stderr, "%s: %s: %s\n", name, native::shown(program).c_str(), ::strerror(errno));
    return cannot_run;
}
