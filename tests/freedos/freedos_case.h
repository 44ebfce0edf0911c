// What the FreeDOS tests share: the fixture that skips them, saying why,
// where the suite cannot run, and a scenario of the programs' floppy.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/dosbox/expect_same.h"
#include "tests/dosbox/runners.h"
#include "tests/freedos/freedos_runner.h"

namespace freedos {

using dosbox::shows;
using dosbox::tavro_settings;
using dosbox::with_records;

constexpr size_t first_colour_record = 48;
constexpr size_t trigger_key_record = 19;

class OnFreedos : public ::testing::Test {
   protected:
    void SetUp() override {
        if (std::string why = unavailable(); !why.empty()) GTEST_SKIP() << why;
    }
};

template <typename Param>
class OnFreedosWith : public OnFreedos, public ::testing::WithParamInterface<Param> {};

// `program` from B:\ on the VGA, its keys real key strokes.
inline Scenario on_floppy(const std::string& program) {
    Scenario s;
    s.program = program;
    s.scan_codes = true;
    return s;
}

}  // namespace freedos
