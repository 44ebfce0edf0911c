// The PC that the simulated machine and the Linux host share: the
// environment block it lays out for a program, and its BIOS data area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/emulated_pc/environment_block.h"
#include "platform/emulated_pc/pc.h"
#include "platform/emulated_pc/teletype.h"
#include "sim_run.h"

using namespace std::string_literals;

namespace {

// Copies by iterator over the string's full length, so embedded NULs survive. The expected
// literals carry the s suffix for the same reason: built from a plain char pointer they would end
// at their first NUL.
std::vector<uint8_t> bytes_of(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

TEST(EnvironmentBlock, StringsThenTheEmptyStringTheWordAndThePath) {
    struct Case {
        const char* what;
        std::vector<std::string> strings;
        std::string expected;
    };
    // Read an expected tail such as "\0\0\x01\0C:\\P.COM\0" from the left: the NUL of the last
    // string, the NUL of the empty string, the word 1 with its low byte first, then the path and
    // its NUL. With no strings the first of these falls away. A new case whose string starts with
    // a digit from 0 to 7 needs its literal split there, because "\0" would take the digit into
    // its octal escape.
    const Case cases[] = {
        {"two strings",
         {"PATH=C:\\DOS", "COMSPEC=C:\\COMMAND.COM"},
         "PATH=C:\\DOS\0COMSPEC=C:\\COMMAND.COM\0\0\x01\0C:\\P.COM\0"s},
        {"no strings: one NUL closes the strings", {}, "\0\x01\0C:\\P.COM\0"s},
        {"an empty string would close them early", {"A=1", "", "B=2"}, "A=1\0B=2\0\0\x01\0C:\\P.COM\0"s},
        {"only an empty string", {""}, "\0\x01\0C:\\P.COM\0"s},
        {"a string kept as it is", {"comspec= x=y "}, "comspec= x=y \0\0\x01\0C:\\P.COM\0"s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(emulated_pc::environment_block(c.strings, "C:\\P.COM"), bytes_of(c.expected)) << c.what;
}

TEST(EnvironmentBlock, StaysWithinTheLimitDosKeepsABlockIn) {
    // Behind the strings: the empty string, the word, "P" and its NUL.
    const size_t tail = 5;
    // The sum is fits characters, one NUL and the 5 bytes behind the strings, which is exactly the
    // limit.
    const size_t fits = machine::environment_limit - tail - 1;  // its NUL ends the block at the limit
    std::vector<uint8_t> full = emulated_pc::environment_block({std::string(fits, 'A')}, "P");
    EXPECT_EQ(full.size(), machine::environment_limit);
    EXPECT_EQ(full.back(), 0);

    // One character more makes the block one byte too long, so the long string is dropped whole,
    // not cut. What stays is 4 bytes for "B=1" and its NUL plus the 5 behind them.
    std::vector<uint8_t> over = emulated_pc::environment_block({std::string(fits + 1, 'A'), "B=1"}, "P");
    EXPECT_EQ(over, bytes_of("B=1\0\0\x01\0P\0"s)) << "the long string is left out, the short one after it kept";

    // Two bytes of room left: "B=1" and its NUL do not fit, "C" and its NUL do.
    std::vector<uint8_t> last = emulated_pc::environment_block({std::string(fits - 2, 'A'), "B=1", "C"}, "P");
    EXPECT_EQ(last.size(), machine::environment_limit);
    // The nine bytes are the last A and its NUL, "C" and its NUL, and the five of the tail. "C"
    // directly after the A's shows that a string that does not fit is passed over without ending
    // the search for ones that do.
    EXPECT_EQ(std::string(last.end() - 9, last.end()), "A\0C\0\0\x01\0P\0"s);
}

TEST(EnvironmentBlock, WithoutALimitEveryStringGoesIn) {
    // The Linux machine's block: strings past DOS's 32 KiB, and past what
    // 16 bits count, are kept in order.
    std::vector<std::string> strings(3, std::string(machine::environment_limit, 'A'));
    strings.push_back("COMSPEC=X");
    std::vector<uint8_t> block = emulated_pc::environment_block(strings, "P", emulated_pc::no_environment_limit);
    // Each long string takes its own NUL, and "COMSPEC=X" takes 9 + 1 bytes. One long string alone
    // would already be too much for the limit of the test above.
    ASSERT_EQ(block.size(), 3 * (machine::environment_limit + 1u) + 10 + 5);
    EXPECT_EQ(std::string(block.end() - 15, block.end()), "COMSPEC=X\0\0\x01\0P\0"s);
}

TEST(EnvironmentBlock, AChildGetsItsParentsStringsAndItsOwnPath) {
    sim::Machine& m = sim::fresh();
    m.environment = {"PATH=C:\\DOS", "", "COMSPEC=C:\\COMMAND.COM"};
    std::vector<uint8_t> parent, child;
    // Runs as the child's program, while the child is the last entry of the process list. It stays
    // registered for both runs below, so the second run overwrites child.
    m.programs["C:\\CHILD.COM"] = [&] { child = m.processes.back().environment; };
    sim::run([&] {
        parent = m.processes.back().environment;
        machine::Fcb none{};
        // An empty DOS command tail: the length 0, then the carriage return that closes it.
        const uint8_t tail[] = {0, 13};
        machine::exec_program("C:\\CHILD.COM", tail, none, none);
        machine::terminate(0);
    });
    // The empty string in the middle of the list is dropped for the parent too, so COMSPEC is not
    // cut off from either program.
    EXPECT_EQ(parent, bytes_of("PATH=C:\\DOS\0COMSPEC=C:\\COMMAND.COM\0\0\x01\0C:\\TAVRO\\TAVCOLOR.COM\0"s));
    EXPECT_EQ(child, bytes_of("PATH=C:\\DOS\0COMSPEC=C:\\COMMAND.COM\0\0\x01\0C:\\CHILD.COM\0"s));

    m.use_raw_environment = true;
    // This block is given as finished bytes, with "B=2" placed behind the path. A child that
    // received a plain copy of the bytes would show both "B=2" and the old path.
    m.raw_environment = bytes_of("A=1\0\0\x01\0C:\\P.COM\0B=2\0"s);
    sim::run([&] {
        machine::Fcb none{};
        const uint8_t tail[] = {0, 13};
        machine::exec_program("C:\\CHILD.COM", tail, none, none);
        machine::terminate(0);
    });
    EXPECT_EQ(child, bytes_of("A=1\0\0\x01\0C:\\CHILD.COM\0"s)) << "only the strings pass on, nothing behind them";
}

TEST(BiosDataArea, TellsTheAdapterAndFollowsTheCursor) {
    namespace bd = machine::bios_data;
    struct Case {
        uint8_t mode;
        uint8_t crt_port;
        uint8_t equipment;
    };
    // Bits 4 and 5 of the equipment byte tell the starting video mode: 0x20 is 80-column colour,
    // 0x30 monochrome.
    const Case cases[] = {{emulated_pc::color_mode, machine::color_crt_port, 0x20},
                          {emulated_pc::monochrome_mode, machine::monochrome_crt_port, 0x30}};
    for (const Case& c : cases) {
        emulated_pc::Pc pc;
        pc.video_mode = c.mode;
        emulated_pc::fill_bios_data(pc);
        EXPECT_EQ(emulated_pc::bios_data_byte(pc, bd::crt_port), c.crt_port) << int(c.mode);
        // The port is a word stored low byte first. Both adapters' ports lie at 3xxh, so the high
        // byte is the same and the low byte alone tells them apart.
        EXPECT_EQ(emulated_pc::bios_data_byte(pc, bd::crt_port + 1), 0x03) << int(c.mode);
        EXPECT_EQ(emulated_pc::bios_data_byte(pc, bd::equipment), c.equipment) << int(c.mode);
        EXPECT_EQ(emulated_pc::bios_data_byte(pc, bd::video_mode), c.mode);
        EXPECT_EQ(
            emulated_pc::bios_data_byte(pc, bd::page_size) + 256 * emulated_pc::bios_data_byte(pc, bd::page_size + 1),
            machine::video_page_bytes);
        EXPECT_EQ(emulated_pc::bios_data_byte(pc, bd::last_row), 24);

        // The result says whether the cursor moved. A new Pc for each case keeps this first call a
        // real move; on a shared one the second case would start at 12, 79 already.
        EXPECT_TRUE(emulated_pc::set_cursor(pc, 12, 79));
        EXPECT_FALSE(emulated_pc::set_cursor(pc, 12, 79)) << "no move, no change";
        // The shape holds the start line in its high byte and the end line in its low byte, so
        // 0x2000 must read back as 0x20 and 0x00. The area is not filled again before these reads.
        EXPECT_TRUE(emulated_pc::set_cursor_shape(pc, 0x2000));
        EXPECT_EQ(emulated_pc::bios_data_byte(pc, bd::cursor_column), 79);
        EXPECT_EQ(emulated_pc::bios_data_byte(pc, bd::cursor_row), 12);
        EXPECT_EQ(emulated_pc::bios_data_byte(pc, bd::cursor_start_line), 0x20);
        EXPECT_EQ(emulated_pc::bios_data_byte(pc, bd::cursor_end_line), 0x00);
        EXPECT_EQ(emulated_pc::bios_data_byte(pc, bd::size), 0) << "past the area";
    }
}

TEST(TextPages, OnlyPageZeroOfTheTwoAdaptersAndTheConsoleOneByTheMode) {
    emulated_pc::Pc pc;
    // Comparing addresses shows that the result points into the page itself, so a write through it
    // changes the screen. A page is 25 rows of 80 cells of 2 bytes, 4000 in all, which makes 3999
    // the last valid offset.
    EXPECT_EQ(emulated_pc::page_byte(pc, machine::color_segment, 0), &pc.color_video[0]);
    EXPECT_EQ(emulated_pc::page_byte(pc, machine::monochrome_segment, 3999), &pc.monochrome_video[3999]);
    EXPECT_EQ(emulated_pc::page_byte(pc, machine::color_segment, 4000), nullptr);
    EXPECT_EQ(emulated_pc::page_byte(pc, 0xA000, 0), nullptr);
    EXPECT_EQ(pc.color_video[0], ' ');
    EXPECT_EQ(pc.color_video[1], 7) << "pages start blank";

    // Changing the mode on the same Pc is enough to switch the console page; nothing is filled
    // again.
    pc.video_mode = emulated_pc::monochrome_mode;
    EXPECT_EQ(&emulated_pc::console_page(pc), &pc.monochrome_video);
    EXPECT_EQ(emulated_pc::console_segment(pc), machine::monochrome_segment);
    pc.cursor_row = 24;
    emulated_pc::teletype(pc, 'X');
    emulated_pc::teletype(pc, '\n');
    // The X went to row 24, counted from 0, and the scroll moved it up to row 23, which starts at
    // byte 23 * 160 = 3680.
    EXPECT_EQ(pc.monochrome_video[23 * 160], 'X') << "the line feed on the last row scrolled the console page";
    EXPECT_EQ(pc.color_video[24 * 160], ' ') << "the other page untouched";
}

// A store tells the screen only of a change it shows: a new byte of the
// console page; the other page, the same byte again and a place outside
// the pages (ignored, loaded as 0) are not shown.
TEST(TextPages, AStoreIsShownWhereItChangesTheConsolePage) {
    struct Case {
        const char* what;
        uint16_t segment, offset;
        uint8_t value;
        bool shown;
    };
    // The order matters, since all cases store into one Pc: the second is a repeat only because
    // the first has put the 'A' there. Even offsets hold characters and odd ones attributes, so
    // 160 is the first character of the second row and 3999 the attribute of the last cell.
    const Case cases[] = {
        {"a new character on the console page", machine::color_segment, 160, 'A', true},
        {"the same character again", machine::color_segment, 160, 'A', false},
        {"a new attribute, the page's last byte", machine::color_segment, 3999, 0x1E, true},
        {"the other adapter's page", machine::monochrome_segment, 160, 'B', false},
        {"past the page", machine::color_segment, 4000, 'C', false},
        {"no adapter's segment", 0xA000, 0, 'D', false},
    };
    emulated_pc::Pc pc;
    for (const Case& c : cases) {
        EXPECT_EQ(emulated_pc::store_page_byte(pc, c.segment, c.offset, c.value), c.shown) << c.what;
        uint8_t* byte = emulated_pc::page_byte(pc, c.segment, c.offset);
        // A store that is not shown must still be kept if its place exists, so the value is read
        // back in each case; outside the pages the load gives 0.
        EXPECT_EQ(emulated_pc::load_page_byte(pc, c.segment, c.offset), byte != nullptr ? c.value : 0) << c.what;
    }
    EXPECT_EQ(pc.monochrome_video[160], 'B') << "the other page takes the store unseen";
}

}  // namespace
