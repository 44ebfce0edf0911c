// What the command-line faces of TAVCOLOR and TAVROKEY share: the file
// they work on, the machine started without its terminal, the refusal of
// bad arguments and the answer on standard output.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/common/console.h"
#include "core/common/settings_file.h"

namespace command_line {

using Arguments = std::vector<std::string_view>;

constexpr int not_ours = -1;       // no option of the program: it runs as usual
constexpr int status_refused = 2;  // bad arguments: nothing read, nothing written

// The file named by --file, or none: the "tavdata" beside the program.
struct FileOption {
    bool given = false;
    std::string path;
};

// Takes "--file PATH" or "--file=PATH" at args[i] and moves i onto its
// last word. False when args[i] is no --file option; `error` is set when
// it is one that cannot be taken.
bool take_file_option(const Arguments& args, size_t& i, FileOption& file, std::string& error);

// Writes "<program>: <message>" and `usage` to standard error; returns
// status_refused.
int refuse(const char* program, std::string_view message, const char* usage);

struct OpenedFile {
    Console console;
    SettingsFile file;
    bool found;        // false: there is no such file, and none was made
    std::string name;  // as the user would write it
};

// Starts the machine without its terminal, then opens the file of
// `option`, or "tavdata" in the program's directory, as the program opens
// it; a missing file is made only when `create` is true. A failure ends
// the run with the program's error report on standard error, status 1,
// each of its lines begun with `program`'s name.
OpenedFile open_file(int argc, char** argv, const char* program, const char* module, const FileOption& option,
                     bool create);

// Writes `text` to standard output and ends the run: status 0, or 1 with
// a message on standard error when standard output does not take it.
[[noreturn]] void answer(OpenedFile& opened, const char* program, const std::string& text);

}  // namespace command_line
