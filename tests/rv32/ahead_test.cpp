// AHEAD: calls decode_ahead with each budget of `budgets` in turn, for the
// test that runs it on an emulated processor and counts the entries each
// call decodes (tests/cpu). The image holds far more undecoded entries
// than the small budgets add up to; the last call takes all that are left.
#include <stdint.h>

#include "arch/machine_call.h"

namespace {

constexpr uint32_t linux_exit = 93;
constexpr uint32_t budgets[] = {1, 0, 5, 2, 0xFFFF};

// Instructions that never run, so that the small budgets end before the
// undecoded entries do.
[[gnu::noinline]] void never_run() {
    asm volatile(".rept 64\n\taddi x0, x0, 0\n\t.endr");
}

}  // namespace

// Where the image's start code (platform/dos8086/start.S) hands over.
extern "C" [[noreturn]] void dos_start() {
    for (uint32_t budget : budgets)
        if (rv32::machine_call(rv32::call::decode_ahead, budget) > 2) never_run();
    rv32::machine_call(linux_exit, 0);
    __builtin_unreachable();
}
