// The text console's state, apart from its operations (common/console.h):
// the end of the run (common/program_end.h) closes its open files and gives
// the cursor its start shape back, and the operations report through the
// end of the run, so both stand on this.
#pragma once

#include <stdint.h>

#include "core/common/path_text.h"
#include "platform/machine.h"

// The adapter kind is kept as the segment of its video buffer.
enum class AdapterKind : uint16_t {
    Monochrome = machine::monochrome_segment,
    Color = machine::color_segment,
};

constexpr uint8_t screen_rows = 25;
constexpr uint8_t window_rows = 24;  // rows 1-24 scroll; row 25 never does
constexpr uint8_t max_open_files = 4;

// One program run's console state. Every operation takes it explicitly.
struct Console {
    const char* module_name;  // eight characters, shown in the error report

    // Cursor, 1-based. The column runs to columns + 1, the place after the
    // last column of the row.
    uint8_t row;
    uint8_t column;
    uint8_t columns;  // of the display's text mode: 40 or 80
    bool visible;
    // Visibility last given to the display's cursor; -1 before the first
    // operation that places the cursor, which leaves it as the program found it.
    int8_t shown;
    // Drawings begun and not yet ended (common/console.h): while there are
    // any, the display's cursor stays where it is.
    uint8_t drawings;

    uint8_t foreground;
    uint8_t background;
    uint8_t attribute;

    uint16_t segment;         // video buffer the console writes text into
    uint16_t target_segment;  // of store_video_byte; 0 until detect_adapter
    bool monochrome_mode;     // display in video mode 7
    bool ega_monochrome;      // an EGA in the monochrome text mode
    uint16_t start_shape;     // display cursor shape at program start

    machine::Handle open_files[max_open_files];
    uint8_t open_file_count;
    // The file this run made (length 0: none), which a run that fails
    // removes again.
    PathText created_file;

    // The program reset the mouse driver and one answered: the end of the
    // run resets it again, so that its cursor leaves the screen with the
    // program.
    bool mouse;
};

// The cursor shape of a shown cursor: a thin line at the bottom of its cell.
uint16_t thin_cursor_shape(const Console& console);
// Puts the display's cursor where the console's is (at the last column while
// the console's stands behind it) with the console's visibility; nothing
// while a drawing is open (common/console.h).
void place_cursor(Console& console);
// Ends every open drawing, the display's cursor then where the console's
// is: for the end of the run, which an error report may bring in the
// middle of one, so that the report starts where it would without it.
void end_drawings(Console& console);
