// TAVCOLOR's command line: --print, --set TYPE=FG/BG..., --defaults[=KIND],
// --file PATH.
#pragma once

#include <optional>
#include <string>

#include "core/tavcolor/color_table.h"
#include "faces/linux/face.h"

namespace command_line {

extern const char color_usage[];

struct TypeColors {
    int16_t foreground;
    int16_t background;
};

struct ColorRequest {
    bool print = false;
    bool defaults = false;
    std::optional<AdapterKind> kind;      // of --defaults=color|mono; none: the display's
    std::optional<TypeColors> colors[4];  // by TextType - 1, those of --set
    FileOption file;
    std::string error;  // not empty: the arguments are refused
};

// The request the arguments (those after the program's name) make, or
// none when the first of them is no option of TAVCOLOR's.
std::optional<ColorRequest> parse_color_request(const Arguments& args);

// The table as --set and --defaults leave it, from the table `loaded` from
// the file: the defaults first where --defaults asks for them or the
// loaded table is not set (as TAVCOLOR's start would write them), then
// the colours of --set. Rows 5 and 6 are save_color_table's.
ColorTable requested_table(const ColorRequest& request, ColorTable loaded, AdapterKind display);

// --print's text for the table in the file `name`, of `length` records.
std::string color_report(const std::string& name, uint32_t length, const ColorTable& table);

// The whole run of TAVCOLOR's options.
int run_color_command_line(int argc, char** argv);

}  // namespace command_line
