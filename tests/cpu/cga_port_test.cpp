// The video accesses of both DOS builds, their own machine code on an
// emulated processor, against a CGA's status port: each access waits for
// a retrace of its own (the retrace under way ends first, then the next
// begins: a 0-to-1 edge of bit 0), makes it with interrupts off, and turns
// them on again before anything else; while the display is held, it is off
// for each access, and on again when let go.
#include <gtest/gtest.h>

#include <string>

#include "pc.h"

namespace {

struct Build {
    const char* name;
    const char* program;
};

const Build builds[] = {
    {"the 386 build", TAV_DOS_DIR "/VIDEO.COM"},
    {"the 8086 build", TAV_DOS8086_DIR "/VIDEO.COM"},
};

TEST(CgaPort, EachVideoAccessOfBothBuildsHasAFreshRetraceWithInterruptsOffOrTheDisplayOff) {
    for (const Build& b : builds) {
        cpu::Run run = cpu::run_com(b.program);
        ASSERT_TRUE(run.ended) << b.name << ": " << run.problem;
        EXPECT_EQ(run.status, 0) << b.name << ": the byte loaded is not the one stored";
        // Two stores, a load, three cells and a store with the display on,
        // and three cells with it held off (a word or two bytes each): those
        // of the page are there, the monochrome page's store made none of
        // these accesses.
        EXPECT_EQ(run.cga.accesses - run.cga.with_display_off, 7) << b.name;
        EXPECT_GE(run.cga.with_display_off, 3) << b.name;
        EXPECT_FALSE(run.cga.display_left_off) << b.name;
        EXPECT_EQ(std::string(run.cga_page.begin() + 320, run.cga_page.begin() + 326),
                  "C\x07G\x07"
                  "A\x07")
            << b.name;
        EXPECT_EQ(run.cga_page[480], 'R') << b.name;
        EXPECT_EQ(run.cga_page[0], 'T') << b.name;
        EXPECT_EQ(run.cga_page[1], 0x1E) << b.name;
        EXPECT_EQ(std::string(run.cga_page.begin() + 160, run.cga_page.begin() + 166),
                  "C\x70G\x70"
                  "A\x70")
            << b.name;
        EXPECT_EQ(run.cga.without_fresh_retrace, 0) << b.name;
        EXPECT_EQ(run.cga.with_interrupts_on, 0) << b.name;
        EXPECT_EQ(run.cga.interrupts_left_off, 0) << b.name;
    }
}

}  // namespace
