#include "core/tavcolor/editor_screen.h"

#include <gtest/gtest.h>

#include "editor_run.h"

namespace {

struct LayoutCase {
    const char* what;
    Display display;
    std::string fields;
};

const LayoutCase layout_cases[] = {
    {"Color defaults", Display::color, color_default_fields},
    {"Monochrome defaults", Display::monochrome, monochrome_default_fields},
    // The outer x's lose their background, the middle ones keep the raw byte.
    {"Monochrome defaults on an EGA", Display::ega_monochrome, monochrome_default_fields},
};

TEST(EditorScreen, LayoutAtTheMainPromptAfterStartUp) {
    for (const auto& c : layout_cases) {
        SCOPED_TRACE(c.what);
        sim::Machine& m = fresh_machine(c.display);
        m.write_file(settings_path, settings_with(c.fields));
        ASSERT_TRUE(run_editor().waiting);
        expect_golden(character_dump(m), "editor_characters.txt");
        expect_golden(attribute_dump(m), editor_attributes_golden(c.display));
        // Everything, the bytes stored straight into the buffer included,
        // went into the one buffer of the detected adapter.
        auto& other = c.display == Display::color ? m.monochrome_video : m.color_video;
        for (size_t i = 0; i < other.size(); i += 2) {
            ASSERT_EQ(other[i], ' ') << "offset " << i;
            ASSERT_EQ(other[i + 1], 7) << "offset " << i;
        }
    }
}

// Each grid cell shows its colour pair through the console's conversion
// (the outer x's) and as the raw attribute byte (the middle one); the two
// differ only on a monochrome EGA, which keeps a background only for
// reverse video.
TEST(EditorScreen, GridCellsShowTheirPairTwoWays) {
    for (Display display : all_displays) {
        sim::Machine& m = fresh_machine(display);
        run_program([](Console& console) {
            detect_adapter(console);
            draw_palette_grid(console);
        });
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 16; ++c) {
                uint8_t raw = static_cast<uint8_t>(r * 16 + c);
                bool reverse_video = r == 7 && (c == 0 || c == 8);
                uint8_t converted = display == Display::ega_monochrome && !reverse_video ? c : raw;
                int row = r + 14;
                SCOPED_TRACE(testing::Message() << "display " << int(display) << " row " << row << " cell " << c);
                EXPECT_EQ(m.attribute_at(row, 5 * c + 3), converted);
                EXPECT_EQ(m.attribute_at(row, 5 * c + 4), raw);
                EXPECT_EQ(m.attribute_at(row, 5 * c + 5), converted);
                for (int x = 5 * c + 3; x <= 5 * c + 5; ++x) EXPECT_EQ(m.character_at(row, x), 'x');
            }
        }
    }
}

// A colour mode whose BIOS data names the monochrome adapter's port: the
// console writes to B800h, the middle x's byte and character go to the
// detected adapter's B000h, and only there.
TEST(EditorScreen, GridCellsPutTheMiddleXOnTheDetectedAdaptersPage) {
    sim::Machine& m = fresh_machine(Display::color);
    m.bios[machine::bios_data::crt_port] = 0xB4;
    run_program([](Console& console) {
        detect_adapter(console);
        draw_palette_grid(console);
    });
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 16; ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r + 14 << " cell " << c);
            uint16_t middle = grid_middle_offset(r, c);
            EXPECT_EQ(m.monochrome_video[middle], 'x');
            EXPECT_EQ(m.monochrome_video[middle + 1], r * 16 + c);
            EXPECT_EQ(m.color_video[middle], ' ');
            EXPECT_EQ(m.color_video[middle - 2], 'x');
            EXPECT_EQ(m.color_video[middle + 2], 'x');
        }
    }
}

TEST(EditorScreen, DrawingLeavesTheBarsInSevenOnZeroAndTheColoursOfTheLastCell) {
    sim::Machine& m = fresh_machine();
    Console after{};
    run_program([&](Console& console) {
        detect_adapter(console);
        clear_screen(console);
        draw_editor_screen(console);
        after = console;
    });
    for (int column = 1; column <= 80; ++column) EXPECT_EQ(m.attribute_at(24, column), 7) << "column " << column;
    EXPECT_EQ(after.foreground, 15);
    EXPECT_EQ(after.background, 7);
    EXPECT_EQ(m.attribute_at(21, 80), 0x7F) << "the last x written";
    // The console's cursor where writing that x left it: waiting to wrap.
    EXPECT_EQ(after.row, 21);
    EXPECT_EQ(after.column, 81);
}

struct RecolorCase {
    TextType type;
    int16_t foreground;
    int16_t background;
    uint8_t attribute;
    uint8_t columns = 80;
};

const RecolorCase recolor_cases[] = {
    {Bright, 14, 1, 30},
    {Normal, 7, 1, 23},
    {Help, 15, 1, 31},  // also the seven blanks behind "Help text"
    {Highlighted, 15, 7, 127},
    // Values only a stored table can hold: the low 8 bits of the sum.
    {Normal, 999, 999, (999 * 16 + 999) & 0xFF},
    {Help, -5, 0, 251},
    {Bright, 0, 16, 0},
    // Off the console's page of 80 columns, the attribute bytes alone.
    {Highlighted, 4, 2, 36, 40},
};

// On 80 columns the bar's cells are stored whole: its characters as the
// editor screen draws them, the type's name and blanks.
TEST(RecolorLabel, StoresTheLowEightBitsIntoTheSixteenCellsOfTheBarOnly) {
    for (const auto& c : recolor_cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << ", " << c.foreground << " on " << c.background
                                        << ", " << int(c.columns) << " columns");
        sim::Machine& m = fresh_machine();
        m.columns = c.columns;
        for (size_t i = 0; i < m.color_video.size(); i += 2) {
            m.color_video[i] = static_cast<uint8_t>('a' + i % 26);
            m.color_video[i + 1] = 0x4E;
        }
        auto before = m.color_video;
        Console was{}, is{};
        run_program([&](Console& console) {
            detect_adapter(console);
            set_colors(console, 3, 5);
            move_cursor(console, 12, 34);
            ColorTable table{};
            table.cells[c.type - 1][0] = c.foreground;
            table.cells[c.type - 1][1] = c.background;
            was = console;
            recolor_label(console, table, c.type);
            is = console;
        });
        auto expected = before;
        int first = 20 * c.type - 16;
        const std::string name = std::string(TypeLabels[c.type - 1].text.substr(3)) + std::string(16, ' ');
        for (int column = first; column < first + 16; ++column) {
            size_t at = ((24 - 1) * 80 + column - 1) * 2;
            if (c.columns == 80) expected[at] = static_cast<uint8_t>(name[column - first]);
            expected[at + 1] = c.attribute;
        }
        EXPECT_EQ(m.color_video, expected);
        EXPECT_EQ(is.attribute, was.attribute);
        EXPECT_EQ(is.row, was.row);
        EXPECT_EQ(is.column, was.column);
    }
}

}  // namespace
