// TAVROKEY's command line: --print, --set KEY, --file PATH.
#pragma once

#include <optional>
#include <string>

#include "core/common/keyboard.h"
#include "core/tavrokey/key_table.h"
#include "core/tavrokey/trigger_key_field.h"
#include "faces/linux/face.h"

namespace command_line {

// --help's lines: every form of the command, and what each option does.
extern const char key_usage[];
extern const char key_options[];

struct KeyRequest {
    bool print = false;
    bool as_options = false;        // --print's key as the word --set takes: the name, as --print gives it anyway
    std::optional<TriggerKey> key;  // of --set
    FileOption file;
    bool dialogue = false;  // neither --print nor --set: the dialogue runs (on --file's file)
    std::string error;      // not empty: the arguments are refused
};

// The key stroke that chooses the key named `name` in the dialogue: the
// character itself, or for "F1"-"F10" (either case) NUL and the function
// key's code. Empty for any other name.
KeyStroke key_stroke_of_name(std::string_view name);

// The request the arguments (those after the program's name) make.
KeyRequest parse_key_request(const Arguments& args);

// What --print tells of the field `bytes` (records 19-23) whose name
// reads back as `name`, in the file `file_name` of `length` records: the
// key's name as a line, status 0; or, where the file holds no key the
// dialogue writes (it ends before the field, or the field holds other
// bytes), no line, a note for standard error, status_not_stored.
struct KeyReport {
    std::string line;
    std::string note;
    int status;
};
KeyReport key_report(const std::string& file_name, uint32_t length, const KeyName& name, const TriggerKeyField& bytes);

// The whole run of TAVROKEY's options.
int run_key_command_line(int argc, char** argv);

}  // namespace command_line
