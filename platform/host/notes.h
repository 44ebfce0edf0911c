// What the Linux machine notes of a run for the lines it writes on
// standard error: the program's name and path, and what went wrong last.
#pragma once

#include <string>

namespace host {

struct Notes {
    std::string program_name;  // "tavcolor": the program's name on Linux, which each line begins with
    std::string program_path;  // the running program, as its environment block gives it
    std::string failed_path;   // the file of the last file call that failed
    int failed_errno = 0;      // its reason; 0 once a later open succeeded
    int exec_errno = 0;        // why the last load-and-execute did not start
    std::string farewell;      // written to standard error once the terminal is released
};

Notes& notes();

}  // namespace host
