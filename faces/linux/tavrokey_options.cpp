// TAVROKEY's options.
#include "faces/linux/command_line.h"
#include "faces/linux/key_face.h"

namespace command_line {

int run_command_line(int argc, char** argv) {
    // argv goes on whole, program name included, and the callee's result is returned as it is.
    return run_key_command_line(argc, argv);
}

CommandLineHelp command_line_help() {
    return {key_usage, key_options};
}

}  // namespace command_line
