// TAVCOLOR's options.
#include "faces/linux/color_face.h"
#include "faces/linux/command_line.h"

namespace command_line {

int run_command_line(int argc, char** argv) {
    // A negative status lets main go on and start the program itself.
    return run_color_command_line(argc, argv);
}

CommandLineHelp command_line_help() {
    return {color_usage, color_options};
}

}  // namespace command_line
