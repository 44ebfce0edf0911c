/*
 * Translates the PC's sixteen colours into what a terminal can take. The depth is chosen from the
 * terminal's colour count and two settings; the lookups then give a colour's 24-bit value, its
 * nearest 256-colour entry or its ANSI number. The nearest entries are searched for at compile
 * time, so a lookup at run time is one array read.
 */
#include "platform/console/palette.h"

#include <string_view>

namespace pc_console {

namespace {

constexpr uint32_t pc_palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
static_assert(pc_palette[6] == 0xAA5500, "brown is not dark yellow");

// The 256-colour palette beyond its first sixteen: a cube of six levels per
// channel (16-231), then a ramp of 24 greys (232-255).
constexpr int cube_levels[6] = {0, 95, 135, 175, 215, 255};

// Takes entries 16-255 only: a lower one would index cube_levels below its start.
constexpr uint32_t palette256_rgb(int entry) {
    if (entry >= 232) {
        uint32_t grey = static_cast<uint32_t>(8 + 10 * (entry - 232));
        return grey << 16 | grey << 8 | grey;
    }
    // Entry 130 gives i = 114, so the levels are 114 / 36 = 3, 114 / 6 % 6 = 1 and 114 % 6 = 0:
    // 175, 95, 0, or #AF5F00.
    int i = entry - 16;
    return static_cast<uint32_t>(cube_levels[i / 36]) << 16 | static_cast<uint32_t>(cube_levels[i / 6 % 6]) << 8 |
           static_cast<uint32_t>(cube_levels[i % 6]);
}

constexpr int channel_distance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int x = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
        d += x * x;
    }
    return d;
}

// By the sum of the squared differences of the channels; of two as near,
// the lower entry.
constexpr int nearest_palette256(uint32_t rgb) {
    int best = 16;
    for (int entry = 17; entry < 256; ++entry)
        if (channel_distance(palette256_rgb(entry), rgb) < channel_distance(palette256_rgb(best), rgb)) best = entry;
    return best;
}

struct Palette256 {
    int entry[16];
};
constexpr Palette256 make_palette256() {
    Palette256 p{};
    for (int c = 0; c < 16; ++c) p.entry[c] = nearest_palette256(pc_palette[c]);
    return p;
}
constexpr Palette256 pc_in_palette256 = make_palette256();
static_assert(pc_in_palette256.entry[6] == 130, "brown is #AF5F00");
static_assert(pc_in_palette256.entry[7] == 248, "light grey is #A8A8A8");
static_assert(pc_in_palette256.entry[8] == 240, "dark grey is #585858");
static_assert(pc_in_palette256.entry[15] == 231, "white is white");

// The PC numbers colours blue 1, green 2, red 4; ANSI red 1, green 2, blue 4.
constexpr int ansi_of[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

int palette256_of(int color) {
    return pc_in_palette256.entry[color & 15];
}

ColorDepth choose_color_depth(int terminal_colors, const char* colorterm, const char* palette_setting) {
    auto is = [](const char* value, const char* word) { return value != nullptr && std::string_view(value) == word; };
    // Tested first, so that $COLORTERM cannot give colours to a terminal that reports fewer than
    // eight.
    if (terminal_colors < 8) return ColorDepth::monochrome;
    ColorDepth own = terminal_colors >= 16 ? ColorDepth::ansi16 : ColorDepth::ansi8;
    // Must come before the $COLORTERM test, or a truecolor terminal would ignore the setting.
    if (is(palette_setting, "terminal")) return own;
    if (is(colorterm, "truecolor") || is(colorterm, "24bit")) return ColorDepth::truecolor;
    return terminal_colors >= 256 ? ColorDepth::palette256 : own;
}

uint32_t pc_rgb(int color) {
    return pc_palette[color & 15];
}
int pc_to_ansi(int color) {
    // Bit 3, the brightness, passes through unchanged: colour 9 becomes ansi_of[1] + 8 = 12.
    return ansi_of[color & 7] + (color & 8);
}

}  // namespace pc_console
