// Draws the PC's 80 x 25 text page into a terminal: only the cells that
// changed since the last update, as few bytes as the terminal needs.
#pragma once

#include <stdint.h>

#include <array>
#include <string>

namespace host {

constexpr int page_rows = 25;
constexpr int page_columns = 80;
constexpr int page_cells = page_rows * page_columns;

enum class ColorDepth {
    monochrome,  // no colours: the attribute byte as a monochrome adapter shows it
    ansi8,       // eight colours; bright foregrounds in bold
    ansi16,      // sixteen colours: 90-97 for the bright ones
    palette256,  // the nearest entries of the 256-colour palette (38;5;n)
    truecolor,   // 24-bit: the PC's own colour values
};

// How the PC's colours are drawn on a terminal whose terminfo entry gives
// `terminal_colors`: 24-bit where $COLORTERM says "truecolor" or "24bit",
// else the 256-colour palette where there is one, else the terminal's own
// sixteen or eight; a $TAV_PALETTE of "terminal" keeps the terminal's own
// colours in any case. Fewer than eight colours is a monochrome display.
ColorDepth choose_color_depth(int terminal_colors, const char* colorterm, const char* palette_setting);

// The entry of the 256-colour palette nearest to PC colour `color` (0-15).
int palette256_of(int color);

struct RenderSettings {
    ColorDepth depth = ColorDepth::ansi16;
    bool utf8 = true;           // glyphs as UTF-8; otherwise ASCII only
    bool cursor_styles = true;  // the terminal takes DECSCUSR (CSI n SP q)
    // Erasing: the whole screen (CSI 2J), to the end of the line (CSI K),
    // n characters (CSI n X); `bce`: erased cells take the background in
    // force, not the terminal's default one. Without bce only blanks in the
    // default background are erased; others are sent as blanks.
    bool erase_display = true;
    bool erase_line = true;
    bool erase_characters = true;
    bool bce = true;
};

// What the terminal shows in a cell, as far as the renderer has set it.
struct Pen {
    int16_t fg = -1;  // -1: the terminal's default
    int16_t bg = -1;
    bool bold = false, underline = false, blink = false, reverse = false;
    bool operator==(const Pen&) const = default;
};

struct Look {
    uint32_t glyph;  // code point; ' ' for a blank
    Pen pen;
    bool operator==(const Look&) const = default;
};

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

// The PC text palette as 24-bit colours, and colour n's ANSI number.
uint32_t pc_rgb(int color);
int pc_to_ansi(int color);

}  // namespace host
