// TAVFRESH's one option: the file to reset.
#include "faces/linux/command_line.h"
#include "faces/linux/face.h"

namespace command_line {

int run_command_line(int argc, char** argv) {
    // The program's own name in argv[0] is left out, so the parser sees only what the user typed.
    FileRequest request = parse_file_request(Arguments(argv + 1, argv + argc));
    if (!request.error.empty()) return refuse("tavfresh", request.error);
    // Reached only when parsing gave no error: a refused command line hands over no file, and one
    // accepted goes on to not_ours.
    hand_file_to_program(chosen_file(request.file));
    return not_ours;
}

CommandLineHelp command_line_help() {
    return {
        "Usage: tavfresh [--file PATH]\n"
        "       tavfresh --help | -h | --version\n",
        "  --file PATH   that settings file instead of the tavdata of the current\n"
        "                directory, for the TAVCOLOR it runs too (TAVDATA=PATH\n"
        "                does the same)\n"};
}

}  // namespace command_line
