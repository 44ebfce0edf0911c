// A program without options of its own: any argument is refused, and a run
// without one is the program itself.
#include "faces/linux/command_line.h"
#include "faces/linux/face.h"
#include "platform/native/notes.h"

namespace command_line {

int run_command_line(int argc, char** argv) {
    Arguments args(argv + 1, argv + argc);
    std::string error;
    if (!args.empty()) error = args[0] == "--" ? operands_after(args, 0) : not_taken(args[0]);
    return error.empty() ? not_ours : refuse(native::notes().program_name.c_str(), error);
}

CommandLineHelp command_line_help() {
    return {"", ""};
}

}  // namespace command_line
