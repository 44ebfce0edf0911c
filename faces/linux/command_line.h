// What each program defines of the command-line face (namespace
// command_line, one source for the Linux and the Windows programs): the
// run of its own options and what --help tells of them. main calls them;
// each program links its own definitions, faces/linux/<program>_options.cpp
// (no_options.cpp for a program without options), which read and set the
// settings file through the core without a screen, or name the file the
// program itself opens.
#pragma once

namespace command_line {

// The exit status of a run of the program's own options, or of a refusal
// of its arguments; -1 when the program is to run as usual.
int run_command_line(int argc, char** argv);

// What --help tells of the program's arguments.
struct CommandLineHelp {
    const char* usage;    // "Usage: ..." and a line for every other form
    const char* options;  // what each option does; empty for a program without options
};
CommandLineHelp command_line_help();

}  // namespace command_line
