// The waits of the programs give the processor away: between two empty
// keyboard polls the machine idles without a limit, a wait on the clock
// idles for the time that is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/common/errors.h"
#include "core/common/keyboard.h"
#include "core/tavrokey/trigger_key_editor.h"
#include "sim_run.h"

namespace {

struct WaitCase {
    const char* what;
    std::function<int()> run;
    std::string keys;             // typed one by one, each while the program waits for input
    std::vector<uint16_t> idles;  // the idle calls of the run, in order
};

constexpr uint16_t forever = machine::wait_for_input;

// A user who types the next key only while the program sleeps waiting for
// input, and not before it has slept since the last key.
void type_while_asleep(sim::Machine& m, const std::string& keys) {
    m.on_empty_keyboard = [keys, typed = size_t{0}, slept_at = size_t{0}](sim::Machine& mm) mutable {
        size_t sleeps = static_cast<size_t>(std::count(mm.idles.begin(), mm.idles.end(), forever));
        if (typed == keys.size() || sleeps == slept_at) return;
        mm.type(std::string(1, keys[typed++]));
        slept_at = sleeps;
    };
}

int two_key_waits() {
    return run_program([](Console& c) {
        wait_for_key(c);
        wait_for_key(c);
    });
}

int trigger_key_dialogue() {
    sim::Machine& m = sim::current();
    m.program_path = "C:\\TAVRO\\TAVROKEY.COM";
    m.write_file("C:\\TAVRO\\tavdata", std::vector<uint8_t>(30, ' '));
    return sim::run([] { run_trigger_key_editor(); });
}

int error_report() {
    return run_program([](Console& c) { report_error(c, error_number::illegal_function_call, Site{1, 2}); });
}

TEST(Idle, EveryWaitGivesTheProcessorAwayBetweenTwoLooks) {
    const WaitCase cases[] = {
        {"a key wait, keys typed one by one", two_key_waits, "ab", {forever, forever}},
        {"TAVROKEY's dialogue, an ignored key first", trigger_key_dialogue, "!q", {forever, forever}},
        // The pause of half a second sleeps for what is left of it at once.
        {"the error report: the pause, then the key", error_report, "z", {50, forever}},
    };
    for (const auto& c : cases) {
        sim::Machine& m = sim::fresh();
        type_while_asleep(m, c.keys);
        EXPECT_NO_THROW(c.run()) << c.what;
        EXPECT_EQ(m.idles, c.idles) << c.what;
        EXPECT_TRUE(m.keys.empty()) << c.what << ": every key taken";
    }
}

TEST(Idle, AKeyThatWaitsInTheBufferIsTakenWithoutIdling) {
    sim::Machine& m = sim::fresh();
    m.type("ab");
    two_key_waits();
    EXPECT_TRUE(m.idles.empty());
}

}  // namespace
