// IBM's Colour Graphics Adapter: every access of the programs to its video
// memory waits for a horizontal retrace or is made with its display held
// off, and the screens come out byte for byte as on any other adapter; on
// the others no access waits.
#include <gtest/gtest.h>

#include <string>

#include "core/common/console.h"
#include "core/common/program_end.h"
#include "editor_run.h"
#include "tests/support/three_programs.h"

namespace {

// Runs that reach the video memory in every way the console has: runs of
// text, single attribute bytes (TAVCOLOR's palette) and the scroll of the
// text window, which loads and stores the page byte by byte.
struct ProgramRun {
    const char* name;
    Program program;
    const char* keys;
    void (*entry)();  // instead of the program's own, when given
};

void scroll_twice() {
    Console c = start_console("TAVCOLOR");
    move_cursor(c, 24, 1);
    write_text(c, "the window moves up", true);
    write_text(c, "and once more", true);
    end_program(c);
}

const ProgramRun runs[] = {
    {"TAVCOLOR edits and saves", Program::tavcolor, "<F2>3e<F4>8p<Esc>", nullptr},
    {"TAVROKEY stores a key", Program::tavrokey, "q", nullptr},
    {"the console scrolls", Program::tavcolor, "", scroll_twice},
};

struct Seen {
    std::vector<std::string> characters, attributes;
    std::vector<uint8_t> file;
    int status_reads, in_retrace, with_snow;
    int with_display_off, key_looks_with_display_held;
    bool held_at_end;
};

Seen run_on(const ProgramRun& run, Display display, bool cga) {
    const ProgramSetup& p = setup_of(run.program);
    sim::Machine& m = fresh_machine(display);
    m.cga = cga;
    m.clock_step = 50;  // TAVCOLOR's confirmations hold for four readings
    place_program(m, p);
    m.write_file(p.file, settings_with("004002004002004002004002036036036036"));
    type_keys(m, run.keys);
    try {
        sim::run(run.entry != nullptr ? run.entry : p.entry);
    } catch (const sim::Stalled&) {
        ADD_FAILURE() << run.name << ": the run waits for a key";
    }
    return {character_dump(m),     attribute_dump(m),    m.read_file(p.file),         m.status_reads,
            m.accesses_in_retrace, m.accesses_with_snow, m.accesses_with_display_off, m.key_looks_with_display_held,
            m.display_held};
}

TEST(Retrace, OnACgaEveryVideoAccessWaitsForARetraceAndTheScreensStayTheSame) {
    for (const auto& run : runs) {
        Seen other = run_on(run, Display::color, false);
        Seen cga = run_on(run, Display::color, true);
        EXPECT_EQ(cga.with_snow, 0) << run.name;
        EXPECT_GT(cga.in_retrace, 0) << run.name;
        // TAVCOLOR's editor screen goes on with the display off, which is
        // on again before the program looks for a key and at its end.
        EXPECT_EQ(cga.with_display_off > 0, run.program == Program::tavcolor && run.entry == nullptr) << run.name;
        EXPECT_EQ(cga.key_looks_with_display_held, 0) << run.name;
        EXPECT_FALSE(cga.held_at_end) << run.name;
        EXPECT_EQ(cga.characters, other.characters) << run.name;
        EXPECT_EQ(cga.attributes, other.attributes) << run.name;
        EXPECT_EQ(cga.file, other.file) << run.name;
    }
}

TEST(Retrace, OnEveryOtherAdapterNoAccessWaits) {
    for (const auto& run : runs)
        for (Display display : all_displays) {
            Seen seen = run_on(run, display, false);
            EXPECT_EQ(seen.status_reads, 0) << run.name << ", display " << static_cast<int>(display);
        }
}

// A CGA beside a monochrome adapter that is in use: the programs reach the
// monochrome page at B000h, which shows no snow, and do not wait.
TEST(Retrace, TheMonochromePageBesideACgaDoesNotWait) {
    Seen seen = run_on(runs[0], Display::monochrome, true);
    EXPECT_EQ(seen.status_reads, 0);
    EXPECT_EQ(seen.in_retrace + seen.with_snow, 0);
}

}  // namespace
