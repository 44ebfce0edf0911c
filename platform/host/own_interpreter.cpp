#include "platform/host/own_interpreter.h"

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "platform/host/notes.h"
#include "platform/host/program_path.h"
#include "platform/host/terminal.h"

namespace host {

namespace {

constexpr size_t parent_variable_length = sizeof parent_variable - 1;

bool is_mark(const char* string) {
    return ::strncmp(string, parent_variable, parent_variable_length) == 0 && string[parent_variable_length] == '=';
}

[[noreturn]] void refuse(const std::string& why) {
    std::string line =
        notes().program_name + ": " + why + ": each run would start the next without end; nothing was done\n";
    write_all(2, line.data(), line.size());
    ::exit(1);
}

}  // namespace

std::vector<std::string> child_environment(char** environment, int own_process_id) {
    std::vector<std::string> strings;
    for (char** e = environment; e != nullptr && *e != nullptr; ++e)
        if (!is_mark(*e)) strings.emplace_back(*e);
    strings.push_back(std::string(parent_variable) + "=" + std::to_string(own_process_id));
    return strings;
}

void refuse_a_run_beneath_itself() {
    const std::string& name = notes().program_name;
    if (const char* parent = ::getenv(parent_variable))
        refuse("started again beneath " + name + " (process " + parent + ", see " + parent_variable +
               "), through its interpreter");
    // The first COMSPEC, as the program takes it; the same file by any
    // path or link is the same program.
    const char* comspec = ::getenv("COMSPEC");
    RunningProgram running = running_program();
    struct stat st {};
    if (comspec != nullptr && running.known && ::stat(comspec, &st) == 0 && st.st_dev == running.device &&
        st.st_ino == running.inode)
        refuse(std::string("COMSPEC=") + comspec + " is " + name + " itself");
}

}  // namespace host
