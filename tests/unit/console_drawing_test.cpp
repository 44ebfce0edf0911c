// Drawings: the display's cursor stays put from begin_drawing to its
// end_drawing, then stands where the operations without a drawing would
// have left it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/common/console.h"
#include "sim_run.h"

namespace {

struct Display {
    std::string video;
    int row;
    int column;
    uint16_t shape;
};

// Copies the buffer, so that the result outlives the machine it came from. Row and column are the
// machine's, counted from 0: move_cursor(c, 12, 30) shows here as 11 and 29.
Display display(const sim::Machine& m) {
    return Display{std::string(m.color_video.begin(), m.color_video.end()), m.cursor_row, m.cursor_column,
                   m.cursor_shape};
}

// The display after `pieces`, drawn as one drawing or not.
Display after(const std::function<void(Console&)>& pieces, bool as_drawing) {
    sim::Machine& m = sim::fresh();
    Display seen{};
    run_program([&](Console& c) {
        if (as_drawing) begin_drawing(c);
        pieces(c);
        if (as_drawing) end_drawing(c);
        // Read inside the run and after end_drawing, because the end of a run gives the display
        // its starting cursor shape back and would hide a difference in shape.
        seen = display(m);
    });
    return seen;
}

struct Pieces {
    const char* name;
    std::function<void(Console&)> run;
};

TEST(ConsoleDrawing, EndsWithTheScreenAndCursorOfTheSameOperationsOneByOne) {
    const Pieces cases[] = {
        {"moves and writes",
         [](Console& c) {
             move_cursor(c, 3, 5);
             write_text(c, "abc", false);
             move_cursor(c, 10, 70);
         }},
        {"a write behind the last column",
         [](Console& c) {
             move_cursor(c, 10, 70);
             // Eleven characters from column 70 fill columns 70-80 and leave the console at column
             // 81, where the display draws its cursor at 80.
             write_text(c, std::string(11, 'x').c_str(), false);
         }},
        {"the cursor shown",
         [](Console& c) {
             move_cursor(c, 2, 2, 1);
             write_text(c, "shown", true);
         }},
        {"shown, then hidden",
         [](Console& c) {
             move_cursor(c, 2, 2, 1);
             move_cursor(c, 7, 1, 0);
             write_text(c, "hidden", false);
         }},
        {"a clear screen",
         [](Console& c) {
             write_text(c, "gone", false);
             clear_screen(c);
         }},
    };
    for (const Pieces& p : cases) {
        Display drawn = after(p.run, true), one_by_one = after(p.run, false);
        EXPECT_EQ(drawn.video, one_by_one.video) << p.name;
        EXPECT_EQ(drawn.row, one_by_one.row) << p.name;
        EXPECT_EQ(drawn.column, one_by_one.column) << p.name;
        EXPECT_EQ(drawn.shape, one_by_one.shape) << p.name;
    }
}

TEST(ConsoleDrawing, TheDisplaysCursorStaysUntilTheOutermostEnd) {
    sim::Machine& m = sim::fresh();
    run_program([&](Console& c) {
        move_cursor(c, 4, 9);
        // Counted after the first move, which sets a shape itself, so that the later counts
        // measure the drawing alone.
        size_t shapes = m.cursor_shapes_set.size();
        begin_drawing(c);
        move_cursor(c, 12, 30, 1);
        begin_drawing(c);
        write_text(c, "inner", false);
        end_drawing(c);
        EXPECT_EQ(m.cursor_row, 3) << "an inner end leaves the cursor";
        EXPECT_EQ(m.cursor_column, 8);
        EXPECT_EQ(m.cursor_shapes_set.size(), shapes) << "nor shows it";
        // Row 12 is 11 counted from 0, and column 30 plus the five letters of "inner" is 35, or 34
        // counted from 0.
        end_drawing(c);
        EXPECT_EQ(m.cursor_row, 11);
        EXPECT_EQ(m.cursor_column, 34);
        EXPECT_EQ(m.cursor_shapes_set.size(), shapes + 1) << "shown once, at the end";
    });
}

TEST(ConsoleDrawing, AnErrorReportInADrawingStartsWhereTheCursorWouldStand) {
    auto end_of = [](bool as_drawing) {
        sim::Machine& m = sim::fresh();
        // Standard output away from the console keeps the report's text off the screen, so the
        // cursor read after the run is the place where the report starts.
        m.stdout_console = false;
        int status = run_program([&](Console& c) {
            move_cursor(c, 3, 5);
            if (as_drawing) begin_drawing(c);
            move_cursor(c, 12, 30, 1);
            write_text(c, "before", false);
            move_cursor(c, 26, 1);  // out of range: the error report ends the run
        });
        EXPECT_EQ(status, 1);
        return display(m);
    };
    // Comparing the two runs alone would pass if both were wrong in the same way, so the plain run
    // is also held to fixed numbers: "before" takes columns 30-35, which leaves column 36, or 35
    // counted from 0.
    Display drawn = end_of(true), one_by_one = end_of(false);
    EXPECT_EQ(drawn.row, one_by_one.row);
    EXPECT_EQ(drawn.column, one_by_one.column);
    EXPECT_EQ(drawn.video, one_by_one.video);
    EXPECT_EQ(one_by_one.row, 11);
    EXPECT_EQ(one_by_one.column, 35);
}

}  // namespace
