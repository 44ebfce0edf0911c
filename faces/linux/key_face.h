// TAVROKEY's command line: --print, --set KEY, --file PATH.
#pragma once

#include <optional>
#include <string>

#include "core/common/keyboard.h"
#include "core/tavrokey/key_table.h"
#include "core/tavrokey/trigger_key_field.h"
#include "faces/linux/face.h"

namespace command_line {

extern const char key_usage[];

struct KeyRequest {
    bool print = false;
    std::optional<TriggerKey> key;  // of --set
    FileOption file;
    std::string error;  // not empty: the arguments are refused
};

// The key stroke that chooses the key named `name` in the dialogue: the
// character itself, or for "F1"-"F10" (either case) NUL and the function
// key's code. Empty for any other name.
KeyStroke key_stroke_of_name(std::string_view name);

// The request the arguments (those after the program's name) make, or
// none when the first of them is no option of TAVROKEY's.
std::optional<KeyRequest> parse_key_request(const Arguments& args);

// --print's text for the field `bytes` (records 19-23) whose name reads
// back as `name`, in the file `name`, of `length` records.
std::string key_report(const std::string& file_name, uint32_t length, const KeyName& name,
                       const TriggerKeyField& bytes);

// The whole run of TAVROKEY's options.
int run_key_command_line(int argc, char** argv);

}  // namespace command_line
