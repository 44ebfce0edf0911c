// How the Linux machine keeps a program that runs the interpreter from
// running beneath itself (platform/native/own_interpreter.h): the mark in
// the environment of each child it loads, and the processes above it
// looked at where the mark was dropped, since no process limit holds root.
#pragma once

#include <string>
#include <vector>

#include "platform/native/own_interpreter.h"

namespace host {

// The environment for a child: ours without any mark of our own parent,
// and the mark that names us.
std::vector<std::string> child_environment(char** environment, int own_process_id);

}  // namespace host
