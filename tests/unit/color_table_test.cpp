/*
 * Checks the colour table at two levels. Plain calls pin how one three-byte field is decoded and
 * encoded and when a table counts as set. The file tests go through the simulated machine: a
 * settings file is placed on its disk, run_program hands a Console to a lambda that loads and
 * saves, and the bytes and recorded file calls are examined after the run. The twelve fields lie
 * at offsets 47 to 82, which are records 48 to 83 counted from 1.
 */
#include "core/tavcolor/color_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "sim_run.h"
#include "tests/support/default_fields.h"

using namespace std::string_literals;

namespace {

struct DecodeCase {
    // A std::string and not a C string, because some fields contain NUL bytes that have to count
    // towards the three.
    std::string field;
    int16_t value;
};

// Blanks between digits are skipped ("0 5" is 5), a fraction rounds ("1.5" is 2, "-.5" is -1), and
// reading stops at the first character that cannot continue the number ("1-2" is 1). The literals
// with \xFF and \xB0 are split because a hex escape would otherwise take the digits behind it as
// its own.
const DecodeCase decode_cases[] = {
    {"007", 7},
    {"  7", 7},
    {"7  ", 7},
    {" 7 ", 7},
    {"0 5", 5},
    {"\0\0\0"s, 0},
    {"abc", 0},
    {"100", 100},
    {"999", 999},
    {"-5 ", -5},
    {"- 5", -5},
    {"+12", 12},
    {"1-2", 1},
    {"12\0"s, 12},
    {"\t9\n", 9},
    {"\r4\r", 4},
    {" - ", 0},
    {"1.4", 1},
    {"1.5", 2},
    {"-.5", -1},
    {".49", 0},
    {"5e1", 5},
    {"1.2", 1},
    {"..1", 0},
    {"\xFF"
     "12",
     0},
    {"3\xB0"
     "1",
     3},
};

TEST(ColorField, DecodesTheUsualWrittenFormsOfANumber) {
    for (const auto& c : decode_cases) {
        // The decoder gets a bare pointer with no length, so a case of the wrong size has to stop
        // the test before the call.
        ASSERT_EQ(c.field.size(), 3u);
        EXPECT_EQ(decode_color_field(reinterpret_cast<const uint8_t*>(c.field.data())), c.value)
            << '"' << c.field << '"';
    }
}

struct EncodeCase {
    int16_t value;
    const char* field;
};

// The value plus 1000 is cut to its last three places: 1234 gives 2234 and so "234", -5 gives 995.
// A sum still below zero keeps its sign in the first place: -1005 gives -5, written "-05".
const EncodeCase encode_cases[] = {
    {0, "000"},  {7, "007"},    {15, "015"},    {112, "112"},  {999, "999"},   {1234, "234"},
    {-5, "995"}, {-900, "100"}, {-1005, "-05"}, {-995, "005"}, {16983, "983"},
};

TEST(ColorField, EncodesTheLastThreeDigitsOfValuePlus1000) {
    for (const auto& c : encode_cases) {
        ColorField f = encode_color_field(c.value);
        EXPECT_EQ(std::string(f.text, 3), c.field) << c.value;
    }
}

TEST(ColorTable, IsSetUpToABrightForegroundOf90) {
    // The limit lies between 90 and 91. Zero and negative values count as set, so a zeroed table
    // does too.
    const std::pair<int16_t, bool> cases[] = {{90, true},   {91, false}, {100, false},
                                              {999, false}, {0, true},   {-99, true}};
    for (auto [bright, set] : cases) {
        ColorTable t{};
        t.cells[0][0] = bright;
        EXPECT_EQ(color_table_is_set(t), set) << bright;
    }
}

// Runs load, defaults and save over the given file and returns what stands from offset 47 to the
// end of the file. The saved file must hold at least 47 bytes, or the iterator would start past
// its end.
std::string saved_fields(AdapterKind kind, std::vector<uint8_t> file = {}) {
    sim::Machine& m = sim::fresh();
    m.write_file("C:\\TAVRO\\tavdata", file);
    run_program([&](Console& console) {
        SettingsFile f = open_settings_file(console, program_directory(console));
        ColorTable t = load_color_table(console, f);
        set_default_colors(t, kind);
        save_color_table(console, f, t);
    });
    auto bytes = m.read_file("C:\\TAVRO\\tavdata");
    return std::string(bytes.begin() + 47, bytes.end());
}

TEST(ColorTable, DefaultsSaveAsTheirTwelveFields) {
    EXPECT_EQ(saved_fields(AdapterKind::Color), color_default_fields);
    EXPECT_EQ(saved_fields(AdapterKind::Monochrome), monochrome_default_fields);
}

TEST(ColorTable, SavingWritesRecord83FirstThen48To82AndNothingElseThenCommits) {
    auto original = patterned_file(300, 0x80);
    std::string fields = saved_fields(AdapterKind::Color, original);
    // The helper returned text alone; the machine it used is still the current one, with its file
    // and its recorded calls.
    sim::Machine& m = sim::current();
    auto after = m.read_file("C:\\TAVRO\\tavdata");
    ASSERT_EQ(after.size(), original.size()) << "no truncation";
    for (size_t i = 0; i < after.size(); ++i)
        if (i < 47 || i > 82) {
            EXPECT_EQ(after[i], original[i]) << "offset " << i;
        }
    EXPECT_EQ(positions_of(m, sim::Op::write), save_order(47, 36)) << "one record per write, the last first";
    std::string calls = file_calls(m);
    // Compares whatever follows the last write. With no write at all, rfind gives npos, the sum
    // wraps to 0 and the whole list is compared.
    EXPECT_EQ(calls.substr(calls.rfind('w') + 1), "mc") << "committed after the last write, then closed";
}

TEST(ColorTable, LoadingAndSavingRewritesFieldsInThreeDigitsAndRecomputesTheDerivedRows) {
    // Blanks and signs read back as numbers; Help differs from Normal, and
    // both Normal fields get Normal's attribute byte.
    std::string stored = " 14  1  7  2 15  1  0-00999888777666";
    sim::Machine& m = sim::fresh();
    m.write_file("C:\\TAVRO\\tavdata", bytes_of(std::string(47, 'T') + stored));
    ColorTable loaded{};
    run_program([&](Console& console) {
        SettingsFile f = open_settings_file(console, program_directory(console));
        loaded = load_color_table(console, f);
        // Saving works on a copy, so that the recomputed rows cannot show up in what was loaded.
        ColorTable t = loaded;
        save_color_table(console, f, t);
    });
    EXPECT_EQ(loaded.cells[4][0], 999) << "derived rows load with the rest";
    auto after = m.read_file("C:\\TAVRO\\tavdata");
    // The derived fields come from background * 16 + foreground: 1 * 16 + 14 = 30 for Bright, 2 *
    // 16 + 7 = 39 for Normal in both of its places, and 0 for Highlighted. The stored 999, 888,
    // 777 and 666 leave no trace.
    EXPECT_EQ(std::string(after.begin() + 47, after.end()), "014001007002015001000000030039000039");
}

TEST(ColorTable, DefaultsReplaceRowsOneToFourOnly) {
    ColorTable t{};
    // 55 marks each cell, so a row the defaults pass over still shows it.
    for (auto& row : t.cells) row[0] = row[1] = 55;
    set_default_colors(t, AdapterKind::Monochrome);
    EXPECT_EQ(foreground(t, Highlighted), 0);
    EXPECT_EQ(background(t, Highlighted), 7);
    EXPECT_EQ(t.cells[4][0], 55);
    EXPECT_EQ(t.cells[5][1], 55);
}

TEST(ColorTable, AMissingFileLoadsAsATableOfZerosThatCountsAsSet) {
    sim::Machine& m = sim::fresh();
    m.make_directory("C:\\TAVRO");
    ColorTable t{};
    // A value other than zero beforehand, so that the zeros found later must come from the load.
    t.cells[0][0] = 1;
    run_program([&](Console& console) {
        t = load_color_table(console, open_settings_file(console, program_directory(console)));
    });
    for (auto& row : t.cells) EXPECT_EQ(row[0] | row[1], 0);
    EXPECT_TRUE(color_table_is_set(t));
}

// The table TAVCOLOR starts from, which --set and --print share.
struct StartCase {
    std::string records;  // 48-83 as read; NUL past the file's end
    AdapterKind kind;
    // Two samples from different rows tell the colour defaults, the monochrome defaults and a
    // stored table apart.
    int16_t bright_foreground, normal_background;
    bool reset;
};

// One digit anywhere is enough to make a stored table, even where the rest is unreadable: "002004"
// followed by x gives Bright 2, and Normal's background decodes to 0. The marker 100 overrides the
// colours stored behind it.
const StartCase start_cases[] = {
    {std::string(36, '\0'), AdapterKind::Color, 14, 1, false},         // a new or short file
    {std::string(36, '\0'), AdapterKind::Monochrome, 15, 0, false},    // of the display's kind
    {std::string(36, ' '), AdapterKind::Color, 14, 1, false},          // blanks are no colour either
    {"100" + std::string(33, '\0'), AdapterKind::Color, 14, 1, true},  // the reset marker alone
    {"100" + std::string(color_default_fields + 3), AdapterKind::Monochrome, 15, 0, true},
    {"0" + std::string(35, '\0'), AdapterKind::Color, 0, 0, false},      // one digit: a table, black
    {"002004" + std::string(30, 'x'), AdapterKind::Color, 2, 0, false},  // damaged, but stored
    {"090016008000" + std::string(24, '0'), AdapterKind::Monochrome, 90, 0, false},
};

TEST(ColorTable, StartsFromTheDefaultsWhereTheRecordsNeverHeldAColourOrAreReset) {
    for (const StartCase& c : start_cases) {
        ColorTableText text{};
        std::copy(c.records.begin(), c.records.end(), text.bytes);
        StartingTable start = starting_color_table(text, c.kind);
        EXPECT_EQ(start.reset, c.reset) << c.records;
        EXPECT_EQ(foreground(start.table, Bright), c.bright_foreground) << c.records;
        EXPECT_EQ(background(start.table, Normal), c.normal_background) << c.records;
    }
}

}  // namespace
