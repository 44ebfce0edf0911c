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

// The table as --set and --defaults leave it, from the records `stored`
// read from the file: the table TAVCOLOR starts from on the display
// `display`, or the defaults where --defaults asks for them, then the
// colours of --set. Rows 5 and 6 are save_color_table's.
ColorTable requested_table(const ColorRequest& request, const ColorTableText& stored, AdapterKind display);

// --print's text for the records `stored` of the file `name`, of `length`
// records, on the display `display`: the colours TAVCOLOR starts from.
std::string color_report(const std::string& name, uint32_t length, const ColorTableText& stored, AdapterKind display);

// The whole run of TAVCOLOR's options.
int run_color_command_line(int argc, char** argv);

}  // namespace command_line
