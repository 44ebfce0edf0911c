// The Linux programs' command-line face: their own options read and set the
// settings file through the core, without a screen, or name the file the
// program itself opens. Each program links its own definitions:
// faces/linux/<program>_options.cpp, or no_options.cpp.
#pragma once

namespace host {

// The exit status of a run of the program's own options, or of a refusal
// of its arguments; -1 when the program is to run as usual.
int run_command_line(int argc, char** argv);

// What --help tells of the program's arguments.
struct CommandLineHelp {
    const char* usage;    // "Usage: ..." and a line for every other form
    const char* options;  // what each option does; empty for a program without options
};
CommandLineHelp command_line_help();

}  // namespace host
