// A program without options of its own: every run is the program itself.
#include "faces/linux/command_line.h"

namespace host {

int run_command_line(int, char**) {
    return -1;
}

const char* command_line_usage() {
    return "";
}

}  // namespace host
