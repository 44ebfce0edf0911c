// TAVFRESH's one option: the file to reset.
#include "faces/linux/command_line.h"
#include "faces/linux/face.h"

namespace host {

int run_command_line(int argc, char** argv) {
    command_line::FileRequest request =
        command_line::parse_file_request(command_line::Arguments(argv + 1, argv + argc));
    // Refused before any file is handed over, so bad arguments never reach the reset.
    if (!request.error.empty()) return command_line::refuse("tavfresh", request.error);
    command_line::hand_file_to_program(command_line::chosen_file(request.file));
    // Even with --file the run goes on: main takes a negative result as no exit status and calls
    // program_main.
    return command_line::not_ours;
}

CommandLineHelp command_line_help() {
    // The usage must end in a newline, since usage() puts the program's name straight after it.
    return {
        "Usage: tavfresh [--file PATH]\n"
        "       tavfresh --help | -h | --version\n",
        "  --file PATH   that settings file instead of the tavdata of the current\n"
        "                directory, for the TAVCOLOR it runs too (TAVDATA=PATH\n"
        "                does the same)\n"};
}

}  // namespace host
