// TAVCOLOR's options.
#include "faces/linux/color_face.h"
#include "faces/linux/command_line.h"

namespace host {

// usage() prints the first text ahead of the program's name and the second under "Options:"; an
// empty one is replaced or dropped.
int run_command_line(int argc, char** argv) {
    return command_line::run_color_command_line(argc, argv);
}

CommandLineHelp command_line_help() {
    return {command_line::color_usage, command_line::color_options};
}

}  // namespace host
