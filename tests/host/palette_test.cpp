// The choice of colour codes for a terminal, and the PC's colours in the
// 256-colour palette.
#include <gtest/gtest.h>

#include "platform/host/renderer.h"

namespace {

using pc_console::ColorDepth;

TEST(ColorDepth, FollowsTheTerminalAndTheSettings) {
    struct Case {
        int colors;
        const char* colorterm;
        const char* palette;
        ColorDepth depth;
    };
    const Case cases[] = {
        {0, nullptr, nullptr, ColorDepth::monochrome},
        {2, "truecolor", nullptr, ColorDepth::monochrome},
        {8, nullptr, nullptr, ColorDepth::ansi8},
        {16, nullptr, nullptr, ColorDepth::ansi16},
        {88, nullptr, nullptr, ColorDepth::ansi16},
        {256, nullptr, nullptr, ColorDepth::palette256},
        {0x1000000, nullptr, nullptr, ColorDepth::palette256},
        {256, "truecolor", nullptr, ColorDepth::truecolor},
        {8, "24bit", nullptr, ColorDepth::truecolor},
        {256, "yes", nullptr, ColorDepth::palette256},
        {256, nullptr, "terminal", ColorDepth::ansi16},
        {256, "truecolor", "terminal", ColorDepth::ansi16},
        {8, nullptr, "terminal", ColorDepth::ansi8},
        {256, nullptr, "Terminal", ColorDepth::palette256},
        {256, nullptr, "", ColorDepth::palette256},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pc_console::choose_color_depth(c.colors, c.colorterm, c.palette), c.depth)
            << c.colors << " " << (c.colorterm ? c.colorterm : "-") << " " << (c.palette ? c.palette : "-");
}

TEST(Palette256, HoldsTheNearestEntryForEachPcColour) {
    // Cube levels 0, 95, 135, 175, 215, 255; greys 8 + 10 n from 232 on.
    const int expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    for (int c = 0; c < 16; ++c) EXPECT_EQ(pc_console::palette256_of(c), expected[c]) << "colour " << c;
}

}  // namespace
