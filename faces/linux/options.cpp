// --help, -h and --version, and the usage for any other option.
#include "faces/linux/options.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include "core/common/settings_file.h"
#include "faces/linux/command_line.h"
#include "platform/host/host.h"
#include "platform/host/notes.h"
#include "platform/host/paths.h"
#include "platform/host/process.h"
#include "platform/host/program_path.h"
#include "platform/host/terminal.h"

namespace host {

namespace {

// The line about the program without its name: " restores ...".
std::string what_it_does(const ProgramAbout& about) {
    const char* rest = ::strchr(about.line, ' ');
    return rest != nullptr ? rest : "";
}

std::string usage(int argc, char** argv, const ProgramAbout& about) {
    const std::string& name = notes().program_name;
    std::string file;
    if (about.tavdata_of_current_directory) {
        file = name_on_disk(current_directory() + "/" + settings_file_name);
    } else {
        std::string program = find_program_path(argc, argv);
        file = program.empty() ? "none: the program's own directory cannot be found"
                               : name_on_disk(directory_of(program) + "/" + settings_file_name);
    }
    return "Usage: " + name + "\n       " + name + " --help | -h | --version\n" + name + what_it_does(about) +
           ".\nSettings file: " + file + "\nManual: man " + name + " (the page " + name +
           ".1 in man1/ of the archive)\n" +
           (*command_line_usage() != 0 ? std::string("Options:\n") + command_line_usage() : std::string());
}

[[noreturn]] void answer(int fd, const std::string& text, int status) {
    write_all(fd, text.data(), text.size());
    ::exit(status);
}

}  // namespace

void answer_options(int argc, char** argv, const ProgramAbout& about) {
    std::string& name = notes().program_name;
    const char* p = about.line;
    for (; *p != 0 && *p != ' '; ++p) name += static_cast<char>(*p >= 'A' && *p <= 'Z' ? *p + ('a' - 'A') : *p);
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (a == nullptr || a[0] != '-') continue;
        if (::strcmp(a, "--help") == 0 || ::strcmp(a, "-h") == 0) answer(1, usage(argc, argv, about), 0);
        if (::strcmp(a, "--version") == 0) answer(1, name + " (TAVRO's configuration tools) " TAV_VERSION "\n", 0);
        answer(2, name + ": unknown option " + a + "\n" + usage(argc, argv, about), 2);
    }
}

}  // namespace host
