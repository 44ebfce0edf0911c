// --help, -h and --version, wherever they stand before "--".
#include "faces/linux/options.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "core/common/settings_file.h"
#include "faces/linux/command_line.h"
#include "faces/linux/face.h"
#include "faces/linux/manual.h"
#include "platform/native/notes.h"
#include "platform/native/paths.h"
#include "platform/native/process.h"
#include "platform/native/program_path.h"
#include "platform/native/shown.h"
#include "platform/native/start.h"

namespace command_line {

namespace {

// The line about the program without its name: " restores ...".
std::string what_it_does(const ProgramAbout& about) {
    // The space itself is kept, so the result can follow the lower-case name directly; a line of
    // one word gives an empty text.
    const char* rest = ::strchr(about.line, ' ');
    return rest != nullptr ? rest : "";
}

std::string settings_file(int argc, char** argv, const ProgramAbout& about) {
    // With an empty option only TAVDATA can name a file here.
    FileOption named = chosen_file({});
    if (named.given) return native::name_on_disk(named.path);
    if (about.tavdata_of_current_directory)
        return native::name_on_disk(native::current_directory() + "/" + settings_file_name);
    // The path may be unknown; the answer is then a phrase in place of a path, and --help still
    // works.
    std::string program = native::find_program_path(argc, argv);
    return program.empty() ? "none: the program's own directory cannot be found"
                           : native::name_on_disk(native::directory_of(program) + "/" + settings_file_name);
}

std::string usage(int argc, char** argv, const ProgramAbout& about) {
    const std::string& name = native::notes().program_name;
    CommandLineHelp help = command_line_help();
    // A program without options of its own returns empty texts and gets these general forms.
    std::string forms =
        *help.usage != 0 ? help.usage : "Usage: " + name + "\n       " + name + " --help | -h | --version\n";
    std::string options = *help.options != 0 ? std::string("Options:\n") + help.options : std::string();
    std::string program = native::find_program_path(argc, argv);
    // Left empty when the path is unknown, which manual accepts as "no directory".
    std::string directory = program.empty() ? std::string() : native::directory_of(program);
    std::string interpreter;
    if (about.runs_interpreter) {
        // Empty when no interpreter that may be run lies beside the program; the sentence then
        // ends without a COMSPEC value.
        std::string shipped = shipped_interpreter(program);
        interpreter = "Interpreter: COMSPEC names the one that runs TAVCOLOR; " TAV_COMMAND_INTERPRETER
                      " comes with the\n             programs" +
                      (shipped.empty() ? "." : ": COMSPEC=" + native::shown(shipped)) + "\n";
    }
    return forms + name + what_it_does(about) + ".\nSettings file: " + native::shown(settings_file(argc, argv, about)) +
           "\n" + interpreter + "Manual: " + manual(name, directory) + "\n" + options;
}

// `text` on standard output, then the end with status 0; or, where
// standard output does not take it (a full disk, /dev/full, a closed
// handle), the reason on standard error and status 1, as other programs
// end on a failed write.
[[noreturn]] void answer(const std::string& text) {
    // The reason is taken from errno before tell runs, whose own writing could change it.
    if (!write_whole(1, text)) {
        tell(native::notes().program_name.c_str(), std::string("standard output: ") + ::strerror(errno));
        ::exit(status_failed);
    }
    ::exit(0);
}

}  // namespace

void name_program(const ProgramAbout& about) {
    // This is a reference into the shared notes, so the change is seen by every later message;
    // main therefore calls this before anything that may call tell.
    std::string& name = native::notes().program_name;
    name.clear();
    // Takes the first word only, with A-Z lowered: "TAVCOLOR edits" would give "tavcolor".
    for (const char* p = about.line; *p != 0 && *p != ' '; ++p)
        name += static_cast<char>(*p >= 'A' && *p <= 'Z' ? *p + ('a' - 'A') : *p);
}

bool runs_with_another_identity() {
    // Either difference is enough. main asks this before answer_options, so such a run does not
    // even get --help.
    return ::geteuid() != ::getuid() || ::getegid() != ::getgid();
}

void answer_options(int argc, char** argv, const ProgramAbout& about) {
    const std::string& name = native::notes().program_name;
    // answer does not return, so of "--version --help" only the version is printed. A --file as
    // the last word moves i to argc, and the loop simply ends. "--file=PATH" is a single word and
    // needs no skip.
    for (int i = 1; i < argc && argv[i] != nullptr && ::strcmp(argv[i], "--") != 0; ++i) {
        const char* a = argv[i];
        // The word after a bare --file is its path, whatever it spells.
        if (::strcmp(a, "--file") == 0)
            ++i;
        else if (::strcmp(a, "--help") == 0 || ::strcmp(a, "-h") == 0)
            answer(usage(argc, argv, about));
        else if (::strcmp(a, "--version") == 0)
            answer(name + " (TAVRO's configuration tools) " TAV_VERSION "\n");
    }
}

}  // namespace command_line
