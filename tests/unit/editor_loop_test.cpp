/*
 * Drives the whole colour editor from typed keys and checks what a user would see and what reaches
 * the disk. A test places a settings file, queues keys and calls run_editor, whose result tells
 * whether the run ended, with its status, or was left waiting for another key; in that case the
 * screen can be examined at the prompt. Choices stay in memory until Esc at the main prompt saves
 * them. A further run on the same machine starts over from the stored file. Clock hooks look into
 * the two-second confirmation while it stands.
 */
#include "core/tavcolor/editor_loop.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "editor_run.h"
#include "tests/support/texts.h"

namespace {

// Row 10 after a change to Normal text. Tests compare it as a prefix, since the row is padded with
// blanks.
const std::string confirmation = texts::normal_text + std::string(texts::has_been_changed);

// Looks at characters and attributes alike, since a cell with a blank but a wrong attribute would
// still show a coloured patch.
bool screen_is_blank_in(sim::Machine& m, uint8_t attribute) {
    auto& v = m.console_video();
    for (size_t i = 0; i < v.size(); i += 2)
        if (v[i] != ' ' || v[i + 1] != attribute) return false;
    return true;
}

// The run from start to end that users make most: F2, "3", "e", then Esc.
TEST(ColorEditor, TheTypicalRunChangesNormalTextAndSavesAtEsc) {
    sim::Machine& m = fresh_machine();
    auto original = settings_with(color_default_fields);
    m.write_file(settings_path, original);
    type_keys(m, "<F2>3e<Esc>");
    std::vector<uint32_t> held;  // clock readings while the confirmation stands
    bool bar_before_hold = false, rows_as_expected = true, cursor_hidden = true, file_untouched = false;
    // Called at each clock reading, which gives a view of the screen in the middle of the run. The
    // checks on rows and cursor are not limited to the hold, so a reading made while something
    // else stands on the screen fails the test as well.
    m.on_clock_read = [&](sim::Machine& mm) {
        // Ends the run with an exception if the confirmation never goes away, so that the test
        // cannot loop for ever.
        if (held.size() > 10000) throw std::runtime_error("the hold does not end");
        if (held.empty()) {
            // Taken until the first reading that finds the confirmation, so these two values
            // describe the state at the start of the hold. 36 is background 2 * 16 + foreground 4.
            bar_before_hold = bar_attribute(mm, 2) == 36;
            file_untouched = mm.read_file(settings_path) == original;
        }
        if (mm.row_text(10).rfind(confirmation, 0) == 0) held.push_back(mm.clock);
        // Each result is joined to the earlier ones, so one wrong reading anywhere in the hold is
        // not covered up by later good ones.
        rows_as_expected = rows_as_expected && mm.row_text(9) == std::string(80, ' ') &&
                           mm.row_text(10) == confirmation + std::string(80 - confirmation.size(), ' ') &&
                           mm.row_text(11) == std::string(80, ' ') && mm.attribute_at(10, 1) == 15;
        cursor_hidden = cursor_hidden && mm.cursor_shape == hidden_cursor_shape;
    };

    EditorRun run = run_editor();

    EXPECT_FALSE(run.waiting);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(bar_before_hold) << "the bar takes 4 on 2 before the confirmation";
    EXPECT_TRUE(rows_as_expected) << "row 10 shows the confirmation in 15 on 0, rows 9 and 11 blank";
    EXPECT_TRUE(cursor_hidden) << "during the hold";
    EXPECT_TRUE(file_untouched) << "nothing is written before Esc";
    ASSERT_FALSE(held.empty());
    uint32_t duration = held.back() - held.front();
    EXPECT_GE(duration, 200u) << "held for 2.0 s of the clock";
    EXPECT_LE(duration, 202u) << "and not much longer";
    auto expected = original;
    // Row 3 stands for background 2 and letter E for foreground 4, so fields 3 and 4 become 004
    // and 002. Both derived Normal fields follow them.
    std::string fields = "014001004002015001000003030036048036";  // fields 10 and 12: 2 * 16 + 4
    std::copy(fields.begin(), fields.end(), expected.begin() + 47);
    EXPECT_EQ(m.read_file(settings_path), expected) << "records 48-83 and nothing else";
    EXPECT_EQ(positions_of(m, sim::Op::write), save_order(47, 36)) << "record 83, then 48-82, each written once";
    EXPECT_TRUE(screen_is_blank_in(m, 15));
    EXPECT_EQ(m.handles_open_at_end, 0);
}

// One hold with its clock. The clock advances by step at each reading, so the cases decide how
// much time seems to have passed when the program looks again.
struct HoldCase {
    const char* what;
    uint32_t clock;               // hundredths since midnight before the first reading
    uint32_t step;                // hundredths per reading
    uint32_t reads;               // readings after the one that starts the hold
    std::vector<uint16_t> idles;  // the hold's idle calls: the hundredths asked for
};

// The sleep asked for is what is left of 200 hundredths plus one. In steps of 50 the second
// reading finds 50 gone, so 150 + 1 = 151 is asked for, and the third reading ends the hold. With
// steps of 200 the second reading already shows the full time and no sleep is needed.
const HoldCase hold_cases[] = {
    // One reading, one sleep for what is left and a hundredth more, one
    // reading when the program wakes.
    {"at noon", 12 * 360000, 1, 2, {200}},  // 43200.01 - 43200.00 is 0.0078 in single precision
    {"at the very start of the day", 0, 1, 2, {200}},
    {"in steps of half a second", 12 * 360000, 50, 2, {151}},
    // Whole seconds are exact: the hold ends when the difference is 2.0 itself.
    {"in steps of two seconds", 12 * 360000 - 200, 200, 1, {}},
    // The difference is taken as an absolute value: a hold that meets
    // midnight ends at the first reading past it.
    {"a tenth of a second before midnight ends at the rollover", 8640000 - 11, 10, 1, {}},
    {"the same steps at noon", 12 * 360000, 10, 2, {191}},
    // A hundredth short of two seconds: asleep for that hundredth and one
    // more, not for the single one that fractions of a second would leave.
    {"in steps of 1.99 seconds", 12 * 360000, 199, 2, {2}},
    {"in steps of 1.99 seconds before midnight", 8640000 - 400, 199, 2, {2}},
};

TEST(ColorEditor, TheConfirmationHoldsForTwoSecondsOfTheClockAsleepAndAcrossMidnightToo) {
    for (const auto& c : hold_cases) {
        sim::Machine& m = fresh_machine();
        m.write_file(settings_path, settings_with(color_default_fields));
        m.clock = c.clock;
        m.clock_step = c.step;
        type_keys(m, "<F2>3e<Esc>");
        uint32_t reads = 0;
        count_clock_reads(m, reads);
        EXPECT_EQ(run_editor().status, 0) << c.what;
        // The first reading starts the hold and is not counted. With no reading at all the
        // unsigned subtraction wraps to a huge number, which matches no case.
        EXPECT_EQ(reads - 1, c.reads) << c.what;
        std::vector<uint16_t> timed;
        // The waits for a key are recorded in the same list under a value of their own; they are
        // left out to keep the timed sleeps.
        for (uint16_t h : m.idles)
            if (h != machine::wait_for_input) timed.push_back(h);
        EXPECT_EQ(timed, c.idles) << c.what;
    }
}

TEST(ColorEditor, AWaitThatNothingEndsStopsTheRunInsteadOfHanging) {
    for (uint32_t step : {1u, 0u}) {
        sim::Machine& m = fresh_machine();
        m.write_file(settings_path, settings_with(color_default_fields));
        m.clock_step = step;
        // With the clock moving the run waits for a key never typed; with the
        // clock standing still, in the hold.
        type_keys(m, step == 0 ? "<F2>3e<Esc>" : "");
        // Goes through sim::run directly, because here the Stalled exception itself is the
        // expected outcome.
        EXPECT_THROW(sim::run([] { run_color_editor(); }), sim::Stalled) << "clock step " << step;
    }
}

// The dialogue as it stands when the keys run out. The row texts are given without the blanks that
// fill the row, and the cursor column counts from 1.
struct PromptCase {
    const char* keys;
    int row;  // where the run waits
    std::string row_10, row_11;
    int cursor_column;
};

// A question of rows 10 and 11 as it waits: the type's name and a blank.
std::string question(const char* prompt, const char* type) {
    return prompt + std::string(type) + " ";
}

// The first two cases stop at the row question. In the others the accepted digit stays behind the
// question on row 10, and the column question follows on row 11.
const PromptCase prompt_cases[] = {
    {"<F1>", 10, question(texts::row_prompt, texts::bright_text), "", 42},
    {"<F3>", 10, question(texts::row_prompt, texts::help_text), "", 40},
    {"<F4>7", 11, question(texts::row_prompt, texts::highlighted_text) + "7",
     question(texts::column_prompt, texts::highlighted_text), 47},
    {"<F2>3", 11, question(texts::row_prompt, texts::normal_text) + "3",
     question(texts::column_prompt, texts::normal_text), 42},
};

// The text must not be longer than 80 characters: the subtraction is unsigned and would wrap to a
// length no string can have.
std::string padded(const std::string& text) {
    return text + std::string(80 - text.size(), ' ');
}

TEST(ColorEditor, TheDialoguePromptsInFifteenOnZeroWithTheCursorShown) {
    for (const auto& c : prompt_cases) {
        SCOPED_TRACE(c.keys);
        sim::Machine& m = fresh_machine();
        m.write_file(settings_path, settings_with(color_default_fields));
        type_keys(m, c.keys);
        // The remaining checks describe a screen at rest, so they make sense only if the run
        // stopped for want of a key.
        ASSERT_TRUE(run_editor().waiting);
        EXPECT_EQ(m.row_text(9), std::string(80, ' '));
        EXPECT_EQ(m.row_text(10), padded(c.row_10));
        EXPECT_EQ(m.row_text(11), padded(c.row_11));
        // Covers the cells of the question and its echo, not the blanks behind them.
        for (int column = 1; column <= static_cast<int>(c.row_10.size()); ++column)
            EXPECT_EQ(m.attribute_at(10, column), 15);
        EXPECT_EQ(m.cursor_row + 1, c.row);
        EXPECT_EQ(m.cursor_column + 1, c.cursor_column);
        EXPECT_EQ(m.cursor_shape, thin_color_cursor_shape);
    }
    // At the main prompt the cursor is hidden, also after a dialogue, and row 9
    // offers R again.
    for (const char* keys : {"", "<F2><Esc>", "<F2>3e"}) {
        sim::Machine& m = fresh_machine();
        m.write_file(settings_path, settings_with(color_default_fields));
        type_keys(m, keys);
        // The three sequences reach the main prompt at once, through an aborted dialogue and
        // through a finished one, and must look the same there.
        ASSERT_TRUE(run_editor().waiting) << keys;
        EXPECT_EQ(m.cursor_shape, hidden_cursor_shape) << keys;
        EXPECT_EQ(m.cursor_row + 1, 10) << keys << ": behind the line end of row 9";
        EXPECT_EQ(m.cursor_column + 1, 1) << keys;
        EXPECT_EQ(m.row_text(9), padded(texts::restore_line)) << keys;
    }
}

// Two key sequences that must leave the same screen, cursor and, after a
// final Esc, the same records.
struct SameCase {
    const char* what;
    const char* keys;
    const char* same_as;
};

// The ignored keys include the neighbours of the accepted ranges: 0 and 9 around the rows 1 to 8,
// Q behind the last column letter P, and the characters next to the letters in ASCII. In the last
// case each of the four types is changed first, so R has to bring back all of them.
const SameCase same_cases[] = {
    {"F5-F10, other extended keys and other characters at the main prompt",
     "<F5><F6><F7><F8><F9><F10><Up><Down><Left><Right><Home><End><PgUp><PgDn><Ins><Del><Alt+]>x1 <Enter>", ""},
    {"Esc at the row prompt", "<F2><Esc>", ""},
    {"Esc after the row digit", "<F2>3<Esc>", ""},
    {"0, 9, letters, arrows and F1-F4 at the row prompt", "<F2>09aZ<F1><F2><F3><F4><Up><Enter>", "<F2>"},
    {"Q-Z, q-z, digits, arrows and F1-F4 at the column prompt", "<F2>3QRSTUVWXYZqz0[`{<F1><F4><Down>", "<F2>3"},
    {"a lower-case column letter", "<F2>3c", "<F2>3C"},
    {"r", "r", "R"},
    {"R after changes", "<F1>8P<F2>3e<F3>1a<F4>5kR", "R"},
};

// The attribute bytes as the screen shows them: a blank shows only its
// background. (After a dialogue the blanked rows keep the dialogue's 15 on
// 0, which looks the same as 7 on 0.)
std::vector<std::string> shown_attributes(sim::Machine& m) {
    // The dump has two lines for a screen row, first the high digits and then the low ones, with
    // four characters in front of column 1.
    std::vector<std::string> lines = attribute_dump(m);
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            if (m.character_at(row, column) == ' ') {
                // The mask drops the top bit and keeps the background. Blanks in 0x0F and 0x07
                // both become 0 over a dash, while a blank in 0x17 shows 1 and still counts as
                // different.
                lines[2 * (row - 1)][3 + column] = static_cast<char>('0' + ((m.attribute_at(row, column) >> 4) & 7));
                lines[2 * (row - 1) + 1][3 + column] = '-';
            }
    return lines;
}

// Holds copies and not references, so the results of two runs on separate machines can be set side
// by side.
struct Snapshot {
    std::vector<std::string> characters, attributes;
    uint8_t cursor_row, cursor_column;
    uint16_t cursor_shape;
    std::string fields;
    bool saved_and_ended;
};

Snapshot snapshot_after(const std::string& keys, bool then_escape) {
    sim::Machine& m = fresh_machine();
    m.write_file(settings_path, settings_with(color_default_fields));
    // The first Esc may only end a dialogue; the second leaves and saves.
    type_keys(m, keys + (then_escape ? "<Esc><Esc>" : ""));
    EditorRun run = run_editor();
    // The values are matched to the members of Snapshot by position, so the order here has to
    // follow the declaration.
    return {character_dump(m), shown_attributes(m), m.cursor_row, m.cursor_column,
            m.cursor_shape,    stored_fields(m),    !run.waiting};
}

TEST(ColorEditor, IgnoredKeysAndAbortsChangeNothingOnScreenOrInTheFile) {
    for (const auto& c : same_cases) {
        SCOPED_TRACE(c.what);
        Snapshot got = snapshot_after(c.keys, false), want = snapshot_after(c.same_as, false);
        EXPECT_FALSE(got.saved_and_ended);
        EXPECT_EQ(got.characters, want.characters);
        EXPECT_EQ(got.attributes, want.attributes);
        EXPECT_EQ(got.cursor_row, want.cursor_row);
        EXPECT_EQ(got.cursor_column, want.cursor_column);
        EXPECT_EQ(got.cursor_shape, want.cursor_shape);
        // Compared with the defaults placed in the file and not with the other run, since two runs
        // that both wrote too early would agree with each other.
        EXPECT_EQ(got.fields, color_default_fields) << "nothing written before Esc";
        // Played again from the start with Esc added. This shows that the ignored keys left
        // nothing behind in memory that the screen had not given away.
        got = snapshot_after(c.keys, true);
        want = snapshot_after(c.same_as, true);
        EXPECT_TRUE(got.saved_and_ended);
        EXPECT_EQ(got.fields, want.fields);
    }
}

struct KeyWaitCase {
    const char* what;
    // Both waits have the same signature, so one table and one test serve for rows and columns.
    uint8_t (*wait)(Console&);
    const char* keys;
    uint8_t result;
    uint8_t echo;  // 0: nothing written
};

// The keys in front of the accepted one must be passed over without an echo. A lower-case letter
// is both returned and echoed as its capital, and Esc is returned with nothing written.
const KeyWaitCase key_wait_cases[] = {
    {"row: the first digit 1-8", wait_for_row_key, "09a<F1><Up>5", '5', '5'},
    {"row: the lowest", wait_for_row_key, "1", '1', '1'},
    {"row: the highest", wait_for_row_key, "8", '8', '8'},
    {"row: Esc", wait_for_row_key, "0<Esc>", key_escape, 0},
    {"column: c is echoed as C", wait_for_column_key, "qQ<F3>c", 'C', 'C'},
    {"column: p", wait_for_column_key, "p", 'P', 'P'},
    {"column: A", wait_for_column_key, "A", 'A', 'A'},
    {"column: Esc", wait_for_column_key, "z<Esc>", key_escape, 0},
};

TEST(ColorEditor, RowAndColumnWaitsEchoTheKeyTheyAccept) {
    for (const auto& c : key_wait_cases) {
        SCOPED_TRACE(c.what);
        sim::Machine& m = fresh_machine();
        type_keys(m, c.keys);
        type_keys(m, "!");  // left over: the wait ends at its first accepted key
        // Taken before the run, so that the comparison covers the whole buffer and not just the
        // cell of the echo.
        auto before = m.color_video;
        uint8_t got = 0;
        run_program([&](Console& console) {
            move_cursor(console, 10, 42);
            got = c.wait(console);
        });
        EXPECT_EQ(got, c.result);
        auto expected = before;
        // Row 10, column 42 is cell 9 * 80 + 41 = 761, at byte 1522. Only the character byte is
        // changed here, so the echo must also leave the attribute that was there.
        if (c.echo != 0) expected[(9 * 80 + 41) * 2] = c.echo;
        EXPECT_EQ(m.color_video, expected);
        // Just the "!" is left, so the wait read no further than the key it accepted.
        EXPECT_EQ(m.keys.size(), 1u);
    }
}

struct ChoiceCase {
    const char* what;
    std::string stored;
    const char* keys;
    std::string saved;
};

// The row digit minus one is the background, and the letter counted from A = 0 is the foreground.
// 8P for Highlighted is thus 15 on 7, stored as 015 and 007 with 7 * 16 + 15 = 127 derived. The
// derived 106 of the last case is 1 * 16 + 90: the stored 90 is not reduced to a valid colour.
const ChoiceCase choice_cases[] = {
    {"Esc at once recomputes the derived fields", "014001007001015001000003999999999999", "<Esc>",
     color_default_fields},
    {"row 1, column A: 0 on 0", color_default_fields, "<F1>1A<Esc>", "000000007001015001000003000023048023"},
    {"row 8, column P: 15 on 7", color_default_fields, "<F4>8P<Esc>", "014001007001015001015007030023127023"},
    {"Help text has no derived field", color_default_fields, "<F3>5f<Esc>", "014001007001005004000003030023048023"},
    {"foreground equal to background", color_default_fields, "<F2>3c<Esc>", "014001002002015001000003030034048034"},
    {"the last choice counts", color_default_fields, "<F2>3e<F2>4c<Esc>", "014001002003015001000003030050048050"},
    {"an aborted dialogue keeps the earlier choice", color_default_fields, "<F2>3e<F2>5<Esc><Esc>",
     "014001004002015001000003030036048036"},
    {"90 counts as set and opens the editor", "090001007001015001000003030023048023", "<Esc>",
     "090001007001015001000003106023048023"},
};

TEST(ColorEditor, ChoicesReachTheRecordsAtEsc) {
    for (const auto& c : choice_cases) {
        sim::Machine& m = fresh_machine();
        m.write_file(settings_path, settings_with(c.stored));
        type_keys(m, c.keys);
        EditorRun run = run_editor();
        EXPECT_FALSE(run.waiting) << c.what;
        EXPECT_EQ(run.status, 0) << c.what;
        EXPECT_EQ(stored_fields(m), c.saved) << c.what;
        EXPECT_TRUE(screen_is_blank_in(m, 15)) << c.what;
    }
}

struct RestoreCase {
    Display display;
    // Attribute bytes in the order of the function keys: Bright, Normal, Help, Highlighted. For
    // colour 0x1E is 14 on 1, and for monochrome 0x70 is 0 on 7.
    uint8_t bars[4];
    std::string saved;
};

const RestoreCase restore_cases[] = {
    {Display::color, {0x1E, 0x17, 0x1F, 0x30}, color_default_fields},
    {Display::monochrome, {0x0F, 0x07, 0x01, 0x70}, monochrome_default_fields},
};

TEST(ColorEditor, RRestoresTheAdaptersDefaultsInMemoryUntilEsc) {
    // Each type is 4 on 2, with 2 * 16 + 4 = 36 derived. No bar of either default set has that
    // byte, so a type that R skipped would show.
    const std::string stored = "004002004002004002004002036036036036";
    for (const auto& c : restore_cases) {
        SCOPED_TRACE(int(c.display));
        sim::Machine& m = fresh_machine(c.display);
        m.write_file(settings_path, settings_with(stored));
        type_keys(m, "R");
        ASSERT_TRUE(run_editor().waiting);
        for (int type = 1; type <= 4; ++type)
            for (int i = 0; i < 16; ++i) EXPECT_EQ(bar_attribute(m, type, i), c.bars[type - 1]) << "type " << type;
        EXPECT_EQ(stored_fields(m), stored) << "the file keeps the old colours until Esc";

        // R has to be typed again: the first run stopped without saving, and this one loads the
        // old colours afresh.
        type_keys(m, "R<Esc>");
        EXPECT_EQ(run_editor().status, 0);
        EXPECT_EQ(stored_fields(m), c.saved);
    }
}

struct StartCase {
    const char* what;
    Display display;
    std::string stored;
    // Decided by the first field alone: up to 90 the editor opens, above that the adapter's
    // defaults are written at once.
    bool editor;         // the editor opens; false: defaults saved, nothing drawn
    uint8_t bright_bar;  // when the editor opens
    std::string saved;
};

const StartCase start_cases[] = {
    {"91 is not set", Display::color, "091001007001015001000003030023048023", false, 0, color_default_fields},
    {"the reset marker", Display::color, "100001007001015001000003030023048023", false, 0, color_default_fields},
    {"the reset marker on a monochrome adapter", Display::monochrome, "100", false, 0, monochrome_default_fields},
    {"999", Display::color, "999", false, 0, color_default_fields},
    {"90 is set", Display::color, "090001007001015001000003030023048023", true, 1 * 16 + 90,
     "090001007001015001000003106023048023"},
    {"a table of zeros is set", Display::color, std::string(36, '0'), true, 0, std::string(36, '0')},
};

TEST(ColorEditor, AStoredTableThatIsNotSetGetsTheDefaultsWithNothingDrawn) {
    for (const auto& c : start_cases) {
        SCOPED_TRACE(c.what);
        sim::Machine& m = fresh_machine(c.display);
        auto& video = m.console_video();
        // Marks the screen beforehand, so that the blank screen expected at the end has to be the
        // program's own work.
        for (size_t i = 0; i < video.size(); i += 2) video[i] = '.', video[i + 1] = 0x4E;
        std::vector<uint8_t> original = settings_with(c.stored);
        m.write_file(settings_path, original);
        if (c.editor) {
            // Run without keys first to look at the opened editor. Esc is queued only afterwards,
            // for a second run that saves and leaves.
            ASSERT_TRUE(run_editor().waiting) << "the editor waits for its first key";
            EXPECT_EQ(bar_attribute(m, 1), c.bright_bar);
            EXPECT_EQ(m.row_text(24).substr(0, 14), "F1:" + std::string(texts::bright_text));
            type_keys(m, "<Esc>");
        }
        EditorRun run = run_editor();
        EXPECT_FALSE(run.waiting);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(m.keys.empty());
        // The editor leaves the screen cleared in 15 on 0. Where it never opened, the blank screen
        // carries 7, the attribute a console starts with.
        EXPECT_TRUE(screen_is_blank_in(m, c.editor ? 15 : 7));
        EXPECT_EQ(m.stdout_data, "");
        auto expected = original;
        // Overwrites in place and does not lengthen the vector, so settings_with has to return at
        // least 83 bytes even for a stored text as short as "100".
        std::copy(c.saved.begin(), c.saved.end(), expected.begin() + 47);
        EXPECT_EQ(m.read_file(settings_path), expected) << "records 48-83 and nothing else";
    }
}

struct FailureCase {
    const char* what;
    std::string stored;
    const char* keys;
    bool held;  // the user's work came first
};

// The save fails at two different moments: at Esc, after a change was confirmed, and right at the
// start, where the defaults would have been stored without a key being typed.
const FailureCase failure_cases[] = {
    {"after the user's work", color_default_fields, "<F2>3e<Esc>", true},
    {"at once for a table that is not set", "100", "", false},
};

TEST(ColorEditor, AFailedSaveEndsInTheErrorReportAndLeavesTheRecords) {
    for (const auto& c : failure_cases) {
        SCOPED_TRACE(c.what);
        sim::Machine& m = fresh_machine();
        m.stdout_console = false;
        auto original = settings_with(c.stored);
        m.write_file(settings_path, original);
        // Loading still works with the file read-only, so the run gets as far as its save before
        // the error ends it.
        m.read_only.insert("C:\\TAVRO\\TAVDATA");
        type_keys(m, c.keys);
        bool held = false;
        // Stays true once a clock reading has found the confirmation on row 10, which shows that
        // the hold came before the failed save.
        m.on_clock_read = [&](sim::Machine& mm) { held = held || mm.row_text(10).rfind(confirmation, 0) == 0; };
        EditorRun run = run_editor();
        EXPECT_FALSE(run.waiting);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(held, c.held);
        // A prefix comparison: rfind with position 0 can match at the beginning only, and what
        // follows the report's start is left open.
        EXPECT_EQ(m.stdout_data.rfind("\r\n" + texts::report(texts::path_file_access_error, "TAVCOLOR"), 0), 0u)
            << m.stdout_data;
        EXPECT_EQ(m.read_file(settings_path), original);
        EXPECT_EQ(m.handles_open_at_end, 0);
    }
}

}  // namespace
