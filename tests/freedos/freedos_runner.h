// Runs a Scenario on a real DOS: the FreeDOS kernel and FreeCOM booted from
// a floppy on QEMU's PC, the programs on a second floppy (B:).
#pragma once

#include <string>

#include "tests/dosbox/scenario.h"

namespace freedos {

using dosbox::Outcome;
using dosbox::Scenario;
using dosbox::Screen;

// Why the suite cannot run here (no boot floppy, no QEMU, no mtools);
// empty when it can.
std::string unavailable();

// Runs the scenario's program from B:\ under a batch file that ends the
// machine with its ERRORLEVEL. Each key is typed once the screen and the
// cursor are those that `expected` (the simulated machine's run of the
// same scenario) had when it typed it, and each snapshot is taken once
// they are those of its snapshot: the run waits on what the screen shows.
// A run without `expected` types no key but its answers.
Outcome run_in_freedos(const Scenario& scenario, const Outcome* expected = nullptr);

}  // namespace freedos
