// The inputs of the property runs: settings files of any length and bytes
// with damaged colour tables and trigger key fields, key scripts of key
// words as the keyboard BIOS leaves them, standard input, the clock, and
// the command interpreter TAVFRESH finds.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/machines.h"
#include "tests/support/three_programs.h"

namespace property {

struct Rng {
    std::mt19937_64 engine;
    int below(int n) { return static_cast<int>(engine() % static_cast<uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    uint8_t byte() { return static_cast<uint8_t>(engine()); }
};

struct Inputs {
    Program program;
    Display display;
    bool file_exists;
    std::vector<uint8_t> file;
    bool redirected;
    std::string stdin_data;
    std::vector<uint16_t> typed_ahead;  // in the buffer before the program starts
    std::vector<uint16_t> typed_later;  // one at a time, each when the program finds the buffer empty
    uint32_t clock;
    uint32_t clock_step;
    bool interpreter;  // TAVFRESH: COMSPEC names an interpreter that runs TAVCOLOR
};

// One run's inputs, from `rng`.
Inputs generated_inputs(Rng& rng, Program program);

// The inputs as one line, for a failure report.
std::string describe(const Inputs& in);

}  // namespace property
