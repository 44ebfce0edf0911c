// The 8086 interpreter's decoding ahead, on an emulated processor: one
// call with a budget of N decodes at most N entries, exactly N while more
// are left (the answer 1), and a call with all it needs decodes the rest
// (the answer 0).
#include <gtest/gtest.h>

#include <vector>

#include "pc.h"

namespace {

struct Call {
    uint16_t budget;
    int decoded = 0;
    int answer = -1;
};

TEST(DecodeAhead, OneCallDecodesAtMostItsBudget) {
    auto symbols = cpu::nasm_symbols(TAV_DOS8086_DIR "/interpreter.map");
    for (const char* name : {"call_decode_ahead", "op_decode", "ahead_done"})
        ASSERT_TRUE(symbols.count(name)) << "no " << name << " in interpreter.map";
    std::vector<Call> calls;
    bool inside = false;
    std::map<uint16_t, cpu::Probe> probes = {
        {symbols["call_decode_ahead"],
         [&](uint16_t, uint16_t bx) {
             calls.push_back({bx});
             inside = true;
         }},
        {symbols["op_decode"],
         [&](uint16_t, uint16_t) {
             if (inside) ++calls.back().decoded;
         }},
        {symbols["ahead_done"],
         [&](uint16_t ax, uint16_t) {
             if (inside) calls.back().answer = ax;
             inside = false;
         }},
    };
    cpu::Run run = cpu::run_com(TAV_DOS8086_DIR "/AHEAD.COM", probes);
    ASSERT_TRUE(run.ended) << run.problem;
    // The budgets of tests/rv32/ahead_test.cpp.
    const std::vector<uint16_t> budgets = {1, 0, 5, 2, 0xFFFF};
    ASSERT_EQ(calls.size(), budgets.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        const Call& c = calls[i];
        EXPECT_EQ(c.budget, budgets[i]);
        EXPECT_LE(c.decoded, c.budget) << "call " << i;
        EXPECT_EQ(c.answer, i + 1 < calls.size() ? 1 : 0) << "call " << i;
        if (c.answer == 1) {
            EXPECT_EQ(c.decoded, c.budget) << "call " << i << ": stopped short of its budget";
        }
    }
    EXPECT_GT(calls.back().decoded, 10) << "the last call found nearly nothing left";
}

}  // namespace
