// The pieces the programs' own options are built from (face.cpp): the
// file option and TAVDATA, the refusal of bad arguments and the answer on
// standard output, the file opened through the machine started without its
// terminal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/common/console.h"
#include "core/common/settings_file.h"

namespace command_line {

using Arguments = std::vector<std::string_view>;

constexpr int not_ours = -1;          // no option of the program: it runs as usual
constexpr int status_failed = 1;      // the file could not be read or written, or the answer not written
constexpr int status_refused = 2;     // bad arguments: nothing read, nothing written
constexpr int status_not_stored = 3;  // --print: the file holds no stored table or key; see the answer

// The environment variable that names the settings file where --file does
// not: it carries --file from TAVFRESH to the TAVCOLOR it runs.
constexpr char file_variable[] = "TAVDATA";

// The file named by --file (or TAVDATA), or none: the "tavdata" beside the
// program.
struct FileOption {
    bool given = false;
    std::string path;
};

// Takes "--file PATH" or "--file=PATH" at args[i] and moves i onto its
// last word. False when args[i] is no --file option; `error` is set when
// it is one that cannot be taken.
bool take_file_option(const Arguments& args, size_t& i, FileOption& file, std::string& error);

// Why `arg`, which none of the program's options takes, is refused: an
// unknown option when it begins with "-" (and is more than "-"), else an
// unexpected operand, since no program takes operands.
std::string not_taken(std::string_view arg);

// The refusal of the first operand after "--" at args[i], which ends the
// options; empty when none follows.
std::string operands_after(const Arguments& args, size_t i);

// The arguments of a program whose one option is --file (TAVFRESH).
struct FileRequest {
    FileOption file;
    std::string error;  // not empty: the arguments are refused
};
FileRequest parse_file_request(const Arguments& args);

// The file of `option`, or where it was not given the one TAVDATA names
// (made absolute against the current directory); none when neither names
// one.
FileOption chosen_file(const FileOption& option);

// Before the program itself runs (the editor, the dialogue, the reset):
// the file of `file` stands for every "tavdata" the program opens, and
// TAVDATA names it to the programs it starts. Nothing when none is given.
void hand_file_to_program(const FileOption& file);

// The interpreter that ships with the programs (TAV_COMMAND_INTERPRETER)
// where it lies beside the program at `program_path` and may be run, as
// the value COMSPEC takes; empty where it does not.
std::string shipped_interpreter(const std::string& program_path);

// All of `text` to the file descriptor `fd`; false when it does not take
// it (errno says why).
bool write_whole(int fd, std::string_view text);

// Writes "<program>: <message>" and the line that points to --help to
// standard error, control bytes escaped; returns status_refused.
int refuse(const char* program, std::string_view message);

// Writes "<program>: <text>" to standard error, control bytes escaped.
void tell(const char* program, std::string_view text);

struct OpenedFile {
    Console console;
    SettingsFile file;
    bool found;        // false: there is no such file, and none was made
    std::string name;  // as the user would write it
};

// What a run of the options does with the file: --print reads it, and
// makes no file where there is none, its locks shared with other
// readers'; --set and --defaults write it, a missing file made.
enum class FileUse { read, write };

// Starts the machine without its terminal, then opens the file of
// `option`, or "tavdata" in the program's directory, as the program opens
// it, for `use`. A failure ends
// the run with the program's error report on standard error, status 1,
// each of its lines begun with `program`'s name.
OpenedFile open_file(int argc, char** argv, const char* program, const char* module, const FileOption& option,
                     FileUse use);

// Ends the run on a file that is not there and was not to be made: its
// name and reason on standard error, status_failed.
[[noreturn]] void missing_file(OpenedFile& opened, const char* program);

// Writes `text` to standard output and ends the run with `status`, or
// with status_failed and a message on standard error when standard output
// does not take it.
[[noreturn]] void answer(OpenedFile& opened, const char* program, const std::string& text, int status = 0);

}  // namespace command_line
