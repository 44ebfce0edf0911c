// The PC's sixteen text colours on a terminal: which colour codes a
// terminal takes, and what each PC colour is at each depth.
#pragma once

#include <stdint.h>

namespace pc_console {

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

// The PC text palette as 24-bit colours, and colour n's ANSI number.
uint32_t pc_rgb(int color);
int pc_to_ansi(int color);

}  // namespace pc_console
