// TAVROKEY's options.
#include "faces/linux/command_line.h"
#include "faces/linux/key_face.h"

namespace host {

int run_command_line(int argc, char** argv) {
    // A result of 0 or more ends main as the exit status; only a negative one leads to
    // program_main.
    return command_line::run_key_command_line(argc, argv);
}

CommandLineHelp command_line_help() {
    return {command_line::key_usage, command_line::key_options};
}

}  // namespace host
