// TAVCOLOR's command line: --print, --set TYPE=FG/BG..., --defaults[=KIND],
// --file PATH.
#pragma once

#include <optional>
#include <string>

#include "core/tavcolor/color_table.h"
#include "faces/linux/face.h"

namespace command_line {

// --help's lines: every form of the command, and what each option does.
extern const char color_usage[];
extern const char color_options[];

struct TypeColors {
    int16_t foreground;
    int16_t background;
};

struct ColorRequest {
    bool print = false;
    bool as_options = false;  // --print's colours as the words --set takes
    bool defaults = false;
    std::optional<AdapterKind> kind;      // of --defaults=color|mono; none: the display's
    std::optional<TypeColors> colors[4];  // by TextType - 1, those of --set
    FileOption file;
    bool editor = false;  // none of --print, --set, --defaults: the editor runs (on --file's file)
    std::string error;    // not empty: the arguments are refused
};

// The request the arguments (those after the program's name) make.
ColorRequest parse_color_request(const Arguments& args);

// The table as --set and --defaults leave it, from the records `stored`
// read from the file: the table TAVCOLOR starts from on the display
// `display`, or the defaults where --defaults asks for them, then the
// colours of --set. Rows 5 and 6 are save_color_table's.
ColorTable requested_table(const ColorRequest& request, const ColorTableText& stored, AdapterKind display);

// What --print tells of the records `stored` of the file `name`, of
// `length` records, on the display `display`: always the four lines of the
// colours TAVCOLOR starts from, as its editor shows them (a damaged table's
// values as the low 8 bits of its attribute bytes), so a script reads them
// alike (with `as_options` one line of the four TYPE=FG/BG words that --set
// takes back); where the file holds no table (never a digit, or the reset
// marker) those are the display's defaults, and where its table holds a
// byte that is no digit they are what the editor reads from it: the status
// is then status_not_stored. The note, for standard error, says why; empty
// when there is nothing to say.
struct ColorReport {
    std::string lines;
    std::string note;
    int status = 0;
};
ColorReport color_report(const std::string& name, uint32_t length, const ColorTableText& stored, AdapterKind display,
                         bool as_options = false);

// The whole run of TAVCOLOR's options.
int run_color_command_line(int argc, char** argv);

}  // namespace command_line
