// Runs a Scenario in DOSBox (headless) or on the simulated machine.
#pragma once

#include "scenario.h"

namespace dosbox {

// Runs the scenario's program in Debian's DOSBox under TAVTEST, the key
// feeder, with the .COM programs of the DOS build.
Outcome run_in_dosbox(const Scenario& scenario);

// The same on the simulated machine, with the program linked into this
// test (its program_main). The key script is fed the way TAVTEST feeds it.
Outcome run_on_sim(const Scenario& scenario, void (*program)());

}  // namespace dosbox
