// The video accesses of both DOS builds, their own machine code on an
// emulated processor, against a CGA's status port: each access waits for
// a retrace of its own (the retrace under way ends first, then the next
// begins: a 0-to-1 edge of bit 0), makes it with interrupts off, and turns
// them on again before anything else.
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

TEST(CgaPort, EachVideoAccessOfBothBuildsHasAFreshRetraceWithInterruptsOffAndOnAgainAfter) {
    for (const Build& b : builds) {
        cpu::Run run = cpu::run_com(b.program);
        ASSERT_TRUE(run.ended) << b.name << ": " << run.problem;
        EXPECT_EQ(run.status, 0) << b.name << ": the byte loaded is not the one stored";
        // Two stores, a load and three cells: the stores of the page are
        // there, the monochrome page's store made none of these accesses.
        EXPECT_EQ(run.cga.accesses, 6) << b.name;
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
