// Draws the PC's 80 x 25 text page into a terminal: only the cells that
// changed since the last update, as few bytes as the terminal needs.
#pragma once

#include <stdint.h>
#include <string.h>

#include <array>
#include <string>
#include <type_traits>

#include "platform/console/palette.h"
#include "platform/host/sgr.h"

namespace host {

constexpr int page_rows = 25;
constexpr int page_columns = 80;
constexpr int page_cells = page_rows * page_columns;

struct RenderSettings {
    pc_console::ColorDepth depth = pc_console::ColorDepth::ansi16;
    bool utf8 = true;           // glyphs as UTF-8; otherwise ASCII only
    bool cursor_styles = true;  // the terminal takes DECSCUSR (CSI n SP q)
    Attributes attributes;      // those the terminal has; a cell shows no other
    // Erasing: the whole screen (CSI 2J), to the end of the line (CSI K),
    // n characters (CSI n X); `bce`: erased cells take the background in
    // force, not the terminal's default one. Without bce only blanks in the
    // default background are erased; others are sent as blanks.
    bool erase_display = true;
    bool erase_line = true;
    bool erase_characters = true;
    bool bce = true;
};

struct Look {
    uint32_t glyph;  // code point; ' ' for a blank
    Pen pen;
    bool operator==(const Look& other) const { return ::memcmp(this, &other, sizeof(Look)) == 0; }  // as a pen is
};
static_assert(std::has_unique_object_representations_v<Look>, "equal looks are equal bytes");

// The page and the cursor as the program left them.
struct Frame {
    const uint8_t* cells;  // 4000 bytes: character, attribute, ...
    int cursor_row;        // 0-based
    int cursor_column;
    bool cursor_visible;
    int cursor_style;  // DECSCUSR parameter: 0 the terminal's own, 2 block, 4 underline
};

struct Renderer {
    RenderSettings settings;
    int rows = page_rows;  // the terminal's size
    int columns = page_columns;

    bool valid = false;  // false: the next update redraws everything
    std::array<Look, page_cells> shown{};
    Pen pen;                    // the terminal's current SGR state
    int row = -1, column = -1;  // the terminal's cursor; -1: not known
    int cursor_visible = -1;    // -1: not known
    int cursor_style = 0;
};

// How a cell looks on this terminal.
Look look_of(const RenderSettings& settings, uint8_t character, uint8_t attribute);

// The bytes that bring the terminal from what the renderer last drew to
// `frame`; empty when nothing changed. The terminal's output is raw: a line
// feed moves down and keeps the column. `place_cursor` moves the terminal's
// cursor to the page's cursor even when it is hidden (at the program's end).
std::string render(Renderer& renderer, const Frame& frame, bool place_cursor = false);

// The bytes that give the terminal its own colours, cursor and cursor shape
// back. `skip_known`: what the last update has sent in full already is left
// out (not for a signal, which may come while an update is half written).
std::string release_sequence(const Renderer& renderer, bool skip_known = false);

}  // namespace host
