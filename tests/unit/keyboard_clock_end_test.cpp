/*
 * Checks key polling, the clock, the end of a program and its error reports on a simulated
 * machine. Where a program has to run, the test first takes a fresh machine and puts keys, cursor
 * or redirection on it, then hands run_program a small body that works through the Console. What
 * the body saw leaves through captured variables; the screen, the files, the cursor and the
 * leftover keys are read from the machine after the run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/common/clock.h"
#include "core/common/keyboard.h"
#include "core/common/settings_file.h"
#include "sim_run.h"
#include "tests/support/texts.h"

namespace {

// Copies only the first `length` bytes, so a poll that found no key compares equal to an empty
// vector.
std::vector<uint8_t> bytes(const KeyStroke& k) {
    return std::vector<uint8_t>(k.bytes, k.bytes + k.length);
}

TEST(PollKey, TurnsBiosKeyWordsIntoKeyStrokes) {
    struct Case {
        const char* what;
        std::vector<uint16_t> words;  // in the buffer
        std::vector<uint8_t> stroke;
    };
    // The low byte of a word is the character, the high byte the scan code. A zero character gives
    // two bytes: 0x3B00 becomes 0, 59. So does 0xE0 with a scan code, as in 0x48E0; with scan code
    // 0 it is the plain character 224.
    const Case cases[] = {
        {"nothing typed", {}, {}},
        {"F1", {0x3B00}, {0, 59}},
        {"Esc", {0x011B}, {27}},
        {"Enter", {0x1C0D}, {13}},
        {"Ctrl+A", {0x1E01}, {1}},
        {"keypad 3 with Num Lock", {0x5133}, {'3'}},
        {"Alt+Q", {0x1000}, {0, 16}},
        {"F12", {0x8600}, {0, 134}},
        {"the enhanced keyboard's own Up arrow", {0x48E0}, {0, 72}},
        {"character 224 typed on the keypad", {0x00E0}, {224}},
        {"Ctrl+Break gives nothing", {0x0000}, {}},
        {"Ctrl+Break, then the next key", {0x0000, 0x1E61}, {'a'}},
    };
    for (const auto& c : cases) {
        sim::Machine& m = sim::fresh();
        for (auto w : c.words) m.type_word(w);
        KeyStroke k{};
        // One poll per case, so the last row needs the zero word to be passed over within the same
        // call, not returned as an empty stroke.
        run_program([&](Console& console) { k = poll_key(console); });
        EXPECT_EQ(bytes(k), c.stroke) << c.what;
    }
}

TEST(PollKey, KeysTypedAheadComeOutOnePerPollOldestFirst) {
    sim::Machine& m = sim::fresh();
    m.type("ab");
    m.type_extended(60);
    std::vector<std::vector<uint8_t>> got;
    run_program([&](Console& console) {
        // Four polls for three keys: the fourth must return an empty stroke instead of waiting.
        for (int i = 0; i < 4; ++i) got.push_back(bytes(poll_key(console)));
    });
    EXPECT_EQ(got, (std::vector<std::vector<uint8_t>>{{'a'}, {'b'}, {0, 60}, {}}));
    EXPECT_EQ(m.character_at(1, 1), ' ') << "nothing is echoed";
}

TEST(PollKey, RedirectedInputGivesOneByteAKeyAndEndsTheProgramAtItsEnd) {
    sim::Machine& m = sim::fresh();
    // The length is given because a string built from the literal alone would stop before the zero
    // byte. That byte must come back as the one-byte stroke {0}, not as the start of an extended
    // key.
    m.redirect_stdin(std::string("q\0", 2));
    m.type("x");  // the keyboard is not read
    std::vector<std::vector<uint8_t>> got;
    int status = run_program([&](Console& console) {
        // The loop has no exit of its own; run_program returns only because the poll after the
        // last byte ends the program.
        for (;;) got.push_back(bytes(poll_key(console)));
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(got, (std::vector<std::vector<uint8_t>>{{'q'}, {0}}));
    EXPECT_EQ(m.keys.size(), 1u);
}

TEST(PollKey, ASimulatedWaitForAKeyNeverTypedStopsTheTest) {
    sim::fresh().stall_limit = 1000;
    EXPECT_THROW(run_program([](Console& console) { wait_for_key(console); }), sim::Stalled);
}

TEST(Clock, SecondsSinceMidnightInSinglePrecision) {
    struct Case {
        uint32_t hundredths;
        float seconds;
    };
    // The expected values are the nearest floats, compared exactly. 12:34:56.78 is 4529678
    // hundredths; floats of that size lie 1/256 apart, so .78 becomes 200/256 = .78125.
    const Case cases[] = {
        {((12 * 60 + 34) * 60 + 56) * 100 + 78, 45296.78125f},
        {((23 * 60 + 59) * 60 + 59) * 100 + 99, 86399.9921875f},
        {0, 0.0f},
        {1, 0.00999999977648258209228515625f},
    };
    for (const auto& c : cases) {
        sim::Machine& m = sim::fresh();
        m.clock = c.hundredths;
        // Holds the clock still, so that both calls below read the same time.
        m.clock_step = 0;
        EXPECT_EQ(hundredths_since_midnight(), c.hundredths);
        EXPECT_EQ(seconds_since_midnight(), c.seconds) << c.hundredths;
    }
}

TEST(EndProgram, LeavesTheScreenAndClosesTheFileWithEveryByteWritten) {
    sim::Machine& m = sim::fresh();
    m.make_directory("C:\\TAVRO");
    std::array<uint8_t, 4000> screen{};
    int row = 0, column = 0;
    int status = run_program([&](Console& c) {
        SettingsFile f = open_settings_file(c, program_directory(c));
        // Record 3 of a new file leaves records 1 and 2 as a gap, read back below as zeros. The
        // body never closes the file: that is left to the end of the program.
        write_record(c, f, 3, 'x');
        set_colors(c, 14, 1);
        move_cursor(c, 7, 9, 1);
        write_text(c, "left on screen", false);
        // Taken as the body's last step, so that whatever the ending itself does to the page or
        // the cursor shows as a difference.
        screen = m.color_video;
        row = m.cursor_row;
        column = m.cursor_column;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(m.color_video, screen);
    EXPECT_EQ(m.cursor_row, row);
    EXPECT_EQ(m.cursor_column, column);
    EXPECT_EQ(m.handles_open_at_end, 0);
    EXPECT_EQ(m.read_file("C:\\TAVRO\\tavdata"), (std::vector<uint8_t>{0, 0, 'x'}));
}

TEST(EndProgram, GivesTheCursorItsStartShapeOrTheThinOne) {
    struct Case {
        uint8_t video_mode;
        uint16_t start, restored;
    };
    // The high byte is the cursor's first scan line, the low byte its last. A hidden cursor
    // (0x2000, 0x2607) or one that starts below its last line (0x0703) comes back as a single
    // line: 0x0707 in mode 3, 0x0C0C in mode 7.
    const Case cases[] = {
        {3, 0x0607, 0x0607}, {3, 0x0007, 0x0007}, {3, 0x2000, 0x0707}, {3, 0x2607, 0x0707},
        {3, 0x0703, 0x0707}, {7, 0x0B0C, 0x0B0C}, {7, 0x2000, 0x0C0C},
    };
    for (const auto& c : cases) {
        sim::Machine& m = sim::fresh();
        m.video_mode = c.video_mode;
        m.cursor_shape = c.start;
        run_program([](Console& console) { move_cursor(console, 2, 2, 1); });
        EXPECT_EQ(m.cursor_shape, c.restored) << std::hex << c.start;
    }
}

TEST(ReportError, OnTheConsoleWaitsForAKeyBelowTheReport) {
    sim::Machine& m = sim::fresh();
    m.type("ab");               // typed ahead: thrown away
    m.later_keys = {'z', 'q'};  // the wait takes z; q stays
    bool asked = false;
    // Samples row 9 whenever the clock is read and remembers a hit, because the question need only
    // be there at one of the reads.
    m.on_clock_read = [&](sim::Machine& mm) { asked = asked || mm.row_text(9).rfind(texts::hit_any_key, 0) == 0; };
    int status = run_program(
        [](Console& c) {
            move_cursor(c, 6, 30);
            write_text(c, "text", false);
            report_error(c, error_number::illegal_function_call, Site{0x0002, 0x0020});
        },
        "TAVROKEY");
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(asked) << "the question stands during the pause";
    EXPECT_EQ(m.row_text(6).substr(29, 4), "text");
    std::string report = texts::report(texts::illegal_function_call, "TAVROKEY", "0002:0020");
    EXPECT_EQ(m.row_text(7), report + std::string(80 - report.size(), ' '));
    EXPECT_EQ(m.row_text(8), std::string(80, ' '));
    EXPECT_EQ(m.row_text(9).substr(0, 31), texts::hit_any_key);
    EXPECT_TRUE(m.keys.empty()) << "typed-ahead keys are thrown away, then one is taken";
    EXPECT_EQ(m.later_keys, std::deque<uint16_t>{'q'});
    // This row counts from 0 while row_text counts from 1, so 9 is the row below the question.
    EXPECT_EQ(m.cursor_row, 9) << "a line end follows the key";
}

TEST(ReportError, RedirectedOutputGetsTheReportAndTheProgramEndsWithoutWaiting) {
    // Redirecting either side alone is enough to send the report to standard output and skip the
    // wait.
    for (bool redirect_input : {false, true}) {
        sim::Machine& m = sim::fresh();
        if (redirect_input)
            m.redirect_stdin("");
        else
            m.stdout_console = false;
        m.stall_limit = 10;  // a wait for a key would stall at once
        int status = run_program([](Console& c) { report_error(c, 99, Site{0x00AB, 0xCDEF}); });
        EXPECT_EQ(status, 1);
        std::string expected = "\r\n" + texts::report(texts::unprintable_error, "TAVCOLOR", "00AB:CDEF") + "\r\n";
        EXPECT_EQ(m.stdout_data, expected);
    }
}

TEST(ReportError, EveryNumberHasItsMessage) {
    const std::pair<uint8_t, const char*> cases[] = {
        {5, texts::illegal_function_call}, {7, texts::out_of_memory},       {14, texts::out_of_string_space},
        {25, texts::device_fault},         {57, texts::device_io_error},    {61, texts::disk_full},
        {67, texts::too_many_files},       {68, texts::device_unavailable}, {70, texts::permission_denied},
        {71, texts::disk_not_ready},       {72, texts::disk_media_error},   {75, texts::path_file_access_error},
        {76, texts::path_not_found},       {0, texts::unprintable_error},   {255, texts::unprintable_error},
    };
    // The number is cast for the failure message, as a uint8_t would print as a character.
    for (auto [number, text] : cases) EXPECT_STREQ(error_message(number), text) << int(number);
}

}  // namespace
