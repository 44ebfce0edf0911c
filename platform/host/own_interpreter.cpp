#include "platform/host/own_interpreter.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/host/program_path.h"
#include "platform/native/notes.h"

namespace host {

namespace {

constexpr size_t parent_variable_length = sizeof native::parent_variable - 1;

bool is_mark(const char* string) {
    return ::strncmp(string, native::parent_variable, parent_variable_length) == 0 &&
           string[parent_variable_length] == '=';
}

// The process that started `pid`, as /proc tells it; 0 when it cannot.
pid_t parent_of(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(file, line);
    // After the name in parentheses (which may hold any byte, a ")" too)
    // come the state and the parent's id.
    size_t end = line.rfind(')');
    if (end == std::string::npos) return 0;
    char state = 0;
    long parent = 0;
    if (::sscanf(line.c_str() + end + 1, " %c %ld", &state, &parent) != 2) return 0;
    return static_cast<pid_t>(parent);
}

// The nearest process above this one that runs this very program file;
// 0 when there is none, or where /proc does not tell. An interpreter that
// starts the program again with an environment of its own making (env -i)
// drops the mark, but not the chain of parents, which TAVFRESH waits on.
// Processes of other users do not show their program and are passed by.
pid_t ancestor_running(const native::RunningProgram& running) {
    if (!running.known) return 0;
    constexpr int most_steps = 4096;  // a loop in a /proc that is not the kernel's ends too
    pid_t p = ::getppid();
    for (int steps = 0; p > 1 && steps < most_steps; ++steps, p = parent_of(p)) {
        struct stat st {};
        std::string exe = "/proc/" + std::to_string(p) + "/exe";
        if (::stat(exe.c_str(), &st) == 0 && st.st_dev == running.device && st.st_ino == running.inode) return p;
    }
    return 0;
}

}  // namespace

std::vector<std::string> child_environment(char** environment, int own_process_id) {
    std::vector<std::string> strings;
    for (char** e = environment; e != nullptr && *e != nullptr; ++e)
        if (!is_mark(*e)) strings.emplace_back(*e);
    strings.push_back(std::string(native::parent_variable) + "=" + std::to_string(own_process_id));
    return strings;
}

}  // namespace host

std::string native::run_beneath_itself() {
    const std::string& name = notes().program_name;
    if (const char* parent = ::getenv(parent_variable))
        return "started again beneath " + name + " (process " + parent + ", see " + parent_variable +
               "), through its interpreter";
    RunningProgram running = running_program();
    if (pid_t above = host::ancestor_running(running))
        return "started again beneath " + name + " (process " + std::to_string(above) + "), through its interpreter";
    // The first COMSPEC, as the program takes it; the same file by any
    // path or link is the same program.
    const char* comspec = ::getenv("COMSPEC");
    struct stat st {};
    if (comspec != nullptr && running.known && ::stat(comspec, &st) == 0 && st.st_dev == running.device &&
        st.st_ino == running.inode)
        return std::string("COMSPEC=") + comspec + " is " + name + " itself";
    return {};
}
