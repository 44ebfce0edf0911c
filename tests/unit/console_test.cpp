/*
 * Checks the text console against the simulated display: cursor moves, wrapping, scrolling,
 * control codes, attribute bytes, argument errors and the choice of video buffer. A test sets up
 * the machine first, makes its console calls inside run_program, and copies out what it needs from
 * the Console there, since the lambda is where the Console is at hand. Afterwards it compares
 * those copies with video memory, cursor and standard output. Console rows and columns count from
 * 1, the machine's cursor from 0.
 */
#include "core/common/console.h"

#include <gtest/gtest.h>

#include <string>

#include "sim_run.h"
#include "tests/support/cursor_shapes.h"
#include "tests/support/texts.h"

namespace {

constexpr uint16_t color = machine::color_segment;

// A screen whose every cell holds a marker in attribute 0x4E, so that what
// the console writes and what it leaves alone both show.
sim::Machine& marked_machine() {
    sim::Machine& m = sim::fresh();
    // Both adapters' buffers are marked, so that output sent to the wrong one shows as well. A
    // cell is two bytes, the character at the even offset and its attribute behind it.
    for (auto* v : {&m.color_video, &m.monochrome_video})
        for (size_t i = 0; i < v->size(); i += 2) {
            (*v)[i] = '.';
            (*v)[i + 1] = 0x4E;
        }
    return m;
}

// A position as the console counts it. The column may be one past the row's end, 81 on an
// 80-column screen: the row is full and the move to the next row is still to come.
struct Cursor {
    int row;
    int column;
};

// Writes `text` from (row, column) and reports where the console's cursor
// stands afterwards.
Cursor write_from(int row, int column, const std::string& text, bool line_end) {
    Cursor after{};
    run_program([&](Console& c) {
        move_cursor(c, row, column);
        // Pointer and size are passed instead of a C string, so that a text with NUL bytes is
        // written whole.
        write_text(c, reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint16_t>(text.size()), line_end);
        after = {c.row, c.column};
    });
    return after;
}

TEST(WriteText, FitWrapAndLineEndRules) {
    struct Case {
        const char* what;
        int row, column;
        std::string text;
        bool line_end;
        Cursor cursor;
        int first_row, first_column;  // where the first character lands
    };
    // A text that does not fit in the rest of the row starts on the next row, unless it starts in
    // column 1, where it fills the row and wraps. Four blanks at column 80 therefore land on row
    // 14 and leave the cursor at column 5, while 53 characters from column 28 end exactly in
    // column 80. After 160 blanks the cursor waits at column 81 of row 11, and the line end makes
    // that row 12, not 13.
    const Case cases[] = {
        {"160 blanks with a line end from column 1", 10, 1, std::string(160, ' '), true, {12, 1}, 10, 1},
        {"a full row stays on its row", 7, 1, std::string(80, 'a'), false, {7, 81}, 7, 1},
        {"53 characters ending in column 80", 11, 28, std::string(53, 'b'), true, {12, 1}, 11, 28},
        {"four blanks at column 80 start a new line", 13, 80, "    ", false, {14, 5}, 14, 1},
        {"100 characters from column 1 wrap", 5, 1, std::string(100, 'c'), false, {6, 21}, 5, 1},
        {"an empty text stays", 3, 40, "", false, {3, 40}, 3, 40},
        {"a text that just fits", 2, 71, "0123456789", false, {2, 81}, 2, 71},
    };
    for (const auto& c : cases) {
        sim::Machine& m = marked_machine();
        Cursor after = write_from(c.row, c.column, c.text, c.line_end);
        EXPECT_EQ(after.row, c.cursor.row) << c.what;
        EXPECT_EQ(after.column, c.cursor.column) << c.what;
        // An empty text has no first character to look for.
        if (!c.text.empty()) {
            EXPECT_EQ(m.character_at(c.first_row, c.first_column), static_cast<uint8_t>(c.text[0])) << c.what;
            // 7 on 0 are the colours a run starts with; the marker attribute must be gone from a
            // written cell.
            EXPECT_EQ(m.attribute_at(c.first_row, c.first_column), 7) << c.what;
        }
    }
}

TEST(WriteText, OnlyTheCellsWrittenChange) {
    sim::Machine& m = marked_machine();
    write_from(10, 1, std::string(160, ' '), true);
    for (int row = 1; row <= 25; ++row) {
        // The line end after the second full row moves the cursor to row 12 but must not blank
        // that row.
        std::string expected = (row == 10 || row == 11) ? std::string(80, ' ') : std::string(80, '.');
        EXPECT_EQ(m.row_text(row), expected) << "row " << row;
    }
}

TEST(WriteText, ACharacterAfterAFullRowGoesToTheNextRow) {
    sim::Machine& m = marked_machine();
    Cursor after{};
    run_program([&](Console& c) {
        move_cursor(c, 7, 1);
        // Fills the row and leaves the cursor at column 81. The wrap happens with the next
        // character, so "z" goes to row 8, column 1.
        write_text(c, std::string(80, 'a').c_str(), false);
        write_text(c, "z", false);
        after = {c.row, c.column};
    });
    EXPECT_EQ(m.row_text(7), std::string(80, 'a'));
    EXPECT_EQ(m.character_at(8, 1), 'z');
    EXPECT_EQ(m.character_at(8, 2), '.');
    EXPECT_EQ(after.row, 8);
    EXPECT_EQ(after.column, 2);
}

// On row 24 the line end scrolls the text up to row 23. On row 25 the text stays where it is, rows
// 1 to 24 scroll above it, and the cursor returns to row 24.
TEST(WriteText, ALineEndOnRow24Or25ScrollsRows1To24Only) {
    for (int row : {24, 25}) {
        sim::Machine& m = marked_machine();
        m.color_video[0] = 'F';    // row 1 is lost
        // Offset 160 is 80 cells of two bytes, the first cell of row 2.
        m.color_video[160] = 'S';  // row 2 becomes row 1
        Cursor after{};
        run_program([&](Console& c) {
            // Colours other than the starting ones, so that the attribute of the scrolled-in row
            // tells where it came from: 1 * 16 + 2 is 0x12.
            set_colors(c, 2, 1);
            move_cursor(c, row, 1);
            write_text(c, "hi", true);
            after = {c.row, c.column};
        });
        EXPECT_EQ(after.row, 24) << row;
        EXPECT_EQ(after.column, 1) << row;
        EXPECT_EQ(m.character_at(1, 1), 'S') << row;
        EXPECT_EQ(m.row_text(24), std::string(80, ' ')) << row;
        EXPECT_EQ(m.attribute_at(24, 1), 0x12) << "the new row takes the current attribute";
        if (row == 24) {
            EXPECT_EQ(m.row_text(23).substr(0, 3), "hi.");
            EXPECT_EQ(m.row_text(25), std::string(80, '.'));
        } else {
            EXPECT_EQ(m.row_text(25).substr(0, 3), "hi.") << "row 25 keeps its content";
            EXPECT_EQ(m.row_text(23), std::string(80, '.'));
        }
    }
}

TEST(WriteText, ControlCodes) {
    struct Case {
        const char* what;
        int row, column;
        std::string text;
        Cursor cursor;
    };
    // Tab stops stand at columns 1, 9, 17 and so on, so a tab from column 75 runs to the end of
    // the row and leaves column 81. Moves right and left cross over to the neighbouring row but
    // stop at the corners: right at the end of row 24, left at the start of row 1 and on row 25.
    // The last text is built with an explicit length because it begins with a NUL.
    const Case cases[] = {
        {"tab to the next stop", 4, 1, "\t", {4, 9}},
        {"tab from a stop moves a whole stop", 4, 9, "\t", {4, 17}},
        {"tab from column 75", 4, 75, "\t", {4, 81}},
        {"carriage return is a line end", 4, 30, "\r", {5, 1}},
        {"line feed is a line end", 4, 30, "\n", {5, 1}},
        {"11 goes home", 4, 30, "\x0B", {1, 1}},
        {"28 right", 4, 30, "\x1C", {4, 31}},
        {"28 right from column 80", 4, 80, "\x1C", {5, 1}},
        {"28 right stays on row 24", 24, 80, "\x1C", {24, 80}},
        {"29 left", 4, 30, "\x1D", {4, 29}},
        {"29 left from column 1", 4, 1, "\x1D", {3, 80}},
        {"29 left stays on row 1", 1, 1, "\x1D", {1, 1}},
        {"29 left stays on row 25", 25, 1, "\x1D", {25, 1}},
        {"30 up", 4, 30, "\x1E", {3, 30}},
        {"30 up stays on row 25", 25, 30, "\x1E", {25, 30}},
        {"31 down", 4, 30, "\x1F", {5, 30}},
        {"31 down stays on row 24", 24, 30, "\x1F", {24, 30}},
        {"the bell changes nothing", 4, 30, "\x07", {4, 30}},
        {"codes 0-6 are characters", 4, 30, std::string("\0\x01\x06", 3), {4, 33}},
    };
    for (const auto& c : cases) {
        sim::Machine& m = marked_machine();
        Cursor after = write_from(c.row, c.column, c.text, false);
        EXPECT_EQ(after.row, c.cursor.row) << c.what;
        EXPECT_EQ(after.column, c.cursor.column) << c.what;
        // A tab writes blanks over the cells it passes and codes 0 to 6 are drawn as characters.
        // The other codes here must leave the marker in the cell they start from.
        bool draws = c.text[0] == '\t' || static_cast<uint8_t>(c.text[0]) < 7;
        EXPECT_EQ(m.character_at(c.row, c.column),
                  draws ? static_cast<uint8_t>(c.text[0] == '\t' ? ' ' : c.text[0]) : '.')
            << c.what;
    }
    // The loop sees cursor and screen, which a bell does not change, so the bell itself is counted
    // in a run of its own.
    sim::Machine& m = marked_machine();
    write_from(4, 30, "\x07", false);
    EXPECT_EQ(m.bells, 1);
}

TEST(WriteText, TwelveClearsTheScreen) {
    sim::Machine& m = marked_machine();
    // The text behind code 12 is written from the home position, which puts the cursor at column 3
    // of row 1.
    Cursor after = write_from(9, 9, "\x0Cok", false);
    EXPECT_EQ(m.row_text(1).substr(0, 3), "ok ");
    EXPECT_EQ(m.row_text(25), std::string(80, ' '));
    EXPECT_EQ(after.row, 1);
    EXPECT_EQ(after.column, 3);
}

TEST(SetColors, AttributeBytes) {
    struct Case {
        bool ega_monochrome;
        int foreground, background;
        uint8_t attribute;
    };
    // The byte is (background and 7) * 16 plus the foreground's low four bits, and a foreground of
    // 16 or more adds 128. So 17 on 0 is 128 + 1 = 129, and background 8 counts as 0. In the EGA
    // monochrome cases the background stays with foregrounds 0, 8 and 16 and is dropped with 7 and
    // 15: 15 on 7 gives 15, not 127.
    const Case cases[] = {
        {false, 15, 7, 127},  {false, 3, 1, 19}, {false, 17, 0, 129}, {false, 7, 1, 23},
        {false, 31, 15, 255}, {false, 0, 8, 0},  {true, 7, 1, 7},     {true, 0, 7, 112},
        {true, 8, 7, 120},    {true, 15, 7, 15}, {true, 16, 15, 240}, {true, 7, 0, 7},
    };
    for (const auto& c : cases) {
        sim::Machine& m = sim::fresh();
        if (c.ega_monochrome) {
            m.monochrome();
            m.ega = true;
        }
        uint8_t got = 0;
        run_program([&](Console& console) {
            set_colors(console, c.foreground, c.background);
            got = console.attribute;
        });
        EXPECT_EQ(got, c.attribute) << c.foreground << " on " << c.background << (c.ega_monochrome ? " EGA mono" : "");
    }
}

// An EGA alone does not drop the background: 7 on 1 stays 1 * 16 + 7 = 23, where the monochrome
// mode gives 7.
TEST(SetColors, AnEgaInAColourModeKeepsItsBackgrounds) {
    sim::Machine& m = sim::fresh();
    m.ega = true;
    uint8_t got = 0;
    run_program([&](Console& c) {
        set_colors(c, 7, 1);
        got = c.attribute;
    });
    EXPECT_EQ(got, 23);
}

TEST(ClearScreen, BlanksEveryCellInTheCurrentAttribute) {
    sim::Machine& m = marked_machine();
    Cursor after{};
    run_program([&](Console& c) {
        set_colors(c, 15, 0);
        // Moves away from home first, so that the position 1, 1 checked at the end must come from
        // clearing.
        move_cursor(c, 12, 12);
        clear_screen(c);
        after = {c.row, c.column};
    });
    // 4000 bytes are 25 rows of 80 cells at two bytes each.
    for (size_t i = 0; i < 4000; i += 2) {
        ASSERT_EQ(m.color_video[i], ' ');
        ASSERT_EQ(m.color_video[i + 1], 15);
    }
    EXPECT_EQ(after.row, 1);
    EXPECT_EQ(after.column, 1);
    EXPECT_EQ(m.monochrome_video[0], '.') << "the other adapter's buffer is not the console's";
}

TEST(Console, ArgumentsOutOfRangeEndInIllegalFunctionCall) {
    // Values just outside the accepted ranges: foreground 0 to 31, background 0 to 15, row 1 to
    // 25, column 1 to 80, and 0 or 1 for showing the cursor.
    const std::function<void(Console&)> calls[] = {
        [](Console& c) { set_colors(c, 32, 0); },  [](Console& c) { set_colors(c, 0, 16); },
        [](Console& c) { set_colors(c, -1, 0); },  [](Console& c) { move_cursor(c, 0, 1); },
        [](Console& c) { move_cursor(c, 26, 1); }, [](Console& c) { move_cursor(c, 1, 0); },
        [](Console& c) { move_cursor(c, 1, 81); }, [](Console& c) { move_cursor(c, 10, 1, 2); },
    };
    for (const auto& call : calls) {
        sim::Machine& m = sim::fresh();
        // With standard output not a console, the error report goes to stdout_data, where it can
        // be compared.
        m.stdout_console = false;
        uint8_t attribute = 0;
        int status = run_program([&](Console& c) {
            set_colors(c, 3, 1);
            attribute = c.attribute;
            call(c);
            // An illegal argument ends the program inside the call, so reaching this line is
            // itself the failure.
            ADD_FAILURE() << "the call returned";
        });
        EXPECT_EQ(status, 1);
        const std::string start = "\r\n" + texts::report(texts::illegal_function_call, "TAVCOLOR");
        // Compares the beginning alone, as the cases need not agree in what follows it. The
        // complete line for one call is compared in the next test.
        EXPECT_EQ(m.stdout_data.substr(0, start.size()), start);
        // 1 * 16 + 3 = 19 shows that the valid set_colors before the failing call took effect and
        // that the run got that far.
        EXPECT_EQ(attribute, 19);
    }
    // The other side of the limit: row 25 is accepted and becomes row 24 in the machine's count
    // from 0.
    sim::Machine& m = sim::fresh();
    EXPECT_EQ(run_program([](Console& c) { move_cursor(c, 25, 1); }), 0);
    EXPECT_EQ(m.cursor_row, 24);
}

TEST(Console, TheErrorReportOfAMoveCursorIsOneExactLine) {
    sim::Machine& m = sim::fresh();
    m.stdout_console = false;
    run_program([](Console& c) { move_cursor(c, 26, 1); });
    EXPECT_EQ(m.stdout_data, "\r\n" + texts::report(texts::illegal_function_call, "TAVCOLOR", "0002:0020") + "\r\n");
}

TEST(Console, CursorIsDrawnAsAThinLineWhenShownAndNotAtAllWhenHidden) {
    sim::Machine& m = sim::fresh();
    std::vector<uint16_t> shapes;
    std::vector<std::pair<int, int>> places;
    run_program([&](Console& c) {
        // Shape and place are noted while the program runs, because its end puts the start shape
        // back.
        auto note = [&] {
            shapes.push_back(m.cursor_shape);
            places.push_back({m.cursor_row, m.cursor_column});
        };
        EXPECT_TRUE(m.cursor_shapes_set.empty()) << "starting leaves the cursor alone";
        // Without a third argument the cursor is not switched on, and this first move already sets
        // the hidden shape.
        move_cursor(c, 3, 5);
        note();
        move_cursor(c, 10, 70, 1);
        note();
        // 70 + 11 = 81, one past the row. The hardware cursor has no such place, so it is expected
        // at 79, column 80 counted from 0.
        write_text(c, std::string(11, 'x').c_str(), false);  // column 81: drawn at 80
        note();
        move_cursor(c, 2, 2, 0);
        note();
        // Writing moves a hidden cursor along without showing it: from column 2 to 5, which is 4
        // counted from 0.
        write_text(c, "abc", false);
        note();
    });
    EXPECT_EQ(shapes, (std::vector<uint16_t>{hidden_cursor_shape, thin_color_cursor_shape, thin_color_cursor_shape,
                                             hidden_cursor_shape, hidden_cursor_shape}));
    EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{2, 4}, {9, 69}, {9, 79}, {1, 1}, {1, 4}}));
    EXPECT_EQ(m.cursor_shape, start_cursor_shape) << "the end gives the start shape back";
}

TEST(Console, TheMonochromeModeCursorIsLine12) {
    sim::Machine& m = sim::fresh();
    m.monochrome();
    uint16_t shown = 0;
    run_program([&](Console& c) {
        move_cursor(c, 1, 1, 1);
        shown = m.cursor_shape;
    });
    EXPECT_EQ(shown, thin_monochrome_cursor_shape);
}

TEST(Console, StartsAtTheDisplaysCursorIn7On0) {
    sim::Machine& m = marked_machine();
    m.cursor_row = 17;
    m.cursor_column = 33;
    // No move and no colours are set first, so the place and the attribute 7 come from how the
    // console starts. The machine's 17 and 33 are row 18 and column 34 here.
    run_program([](Console& c) { write_text(c, "Q", false); });
    EXPECT_EQ(m.character_at(18, 34), 'Q');
    EXPECT_EQ(m.attribute_at(18, 34), 7);
}

TEST(DetectAdapter, CrtPortB4hIsMonochromeAndTargetsB000h) {
    // The whole port byte has to match: 0xB5 differs in one bit and counts as colour, as does 0.
    const std::pair<uint8_t, AdapterKind> cases[] = {{0xB4, AdapterKind::Monochrome},
                                                     {0xD4, AdapterKind::Color},
                                                     {0x00, AdapterKind::Color},
                                                     {0xB5, AdapterKind::Color}};
    for (auto [port, kind] : cases) {
        sim::Machine& m = marked_machine();
        m.bios[machine::bios_data::crt_port] = port;
        AdapterKind got{};
        run_program([&](Console& c) {
            got = detect_adapter(c);
            // 3999 is the last byte of an 80 by 25 page, the attribute of its last cell.
            store_video_byte(c, 3999, 0x5A);
        });
        EXPECT_EQ(got, kind) << int(port);
        // The enumerator's value doubles as the segment of its video buffer, which is why it can
        // be cast and passed on.
        EXPECT_EQ(m.video(static_cast<uint16_t>(kind))[3999], 0x5A);
        EXPECT_EQ(m.video(kind == AdapterKind::Color ? machine::monochrome_segment : color)[3999], 0x4E);
    }
}

TEST(StoreVideoByte, ChangesOneByteAndNothingOfTheConsole) {
    sim::Machine& m = marked_machine();
    Console before{}, after{};
    run_program([&](Console& c) {
        detect_adapter(c);
        set_colors(c, 4, 2);
        move_cursor(c, 5, 5, 1);
        before = c;
        // 2087 = 13 * 160 + 7 is the attribute byte of row 14, column 4. The character at 2086
        // must keep its marker, and the cursor, standing elsewhere, must not follow.
        store_video_byte(c, 2087, 0x21);
        after = c;
    });
    EXPECT_EQ(m.color_video[2087], 0x21);
    EXPECT_EQ(m.color_video[2086], '.');
    EXPECT_EQ(before.row, after.row);
    EXPECT_EQ(before.column, after.column);
    EXPECT_EQ(before.attribute, after.attribute);
}

TEST(Console, A40ColumnModeWrapsAtColumn40AndLimitsTheCursor) {
    sim::Machine& m = sim::fresh();
    m.columns = 40;
    m.stdout_console = false;
    Cursor after{};
    int status = run_program([&](Console& c) {
        move_cursor(c, 1, 1);
        write_text(c, std::string(45, 'w').c_str(), false);
        // Copied before the next call, which ends the run because column 41 does not exist in this
        // mode. Of the 45 characters 40 fill row 1 and five go to row 2, hence column 6.
        after = {c.row, c.column};
        move_cursor(c, 1, 41);
    });
    EXPECT_EQ(after.row, 2);
    EXPECT_EQ(after.column, 6);
    EXPECT_EQ(m.color_video[80], 'w') << "row 2 of a 40-column page starts at byte 80";
    EXPECT_EQ(status, 1);
    EXPECT_NE(m.stdout_data.find(texts::illegal_function_call), std::string::npos);
}

}  // namespace
