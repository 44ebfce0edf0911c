// The Linux programs' command-line face: their own options read and set the
// settings file through the core, without a screen. Each program links its
// own definitions: command_line/<program>.cpp, or no_options.cpp.
#pragma once

namespace host {

// The exit status of a run of the program's own options, or -1 when the
// arguments hold none of them and the program runs as usual.
int run_command_line(int argc, char** argv);

// The lines that describe those options, for the program's help; empty for
// a program without any.
const char* command_line_usage();

}  // namespace host
