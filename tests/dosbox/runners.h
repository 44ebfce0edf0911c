// Runs a Scenario in DOSBox (headless) or on the simulated machine.
#pragma once

#include "scenario.h"

namespace dosbox {

// Runs the scenario's program in Debian's DOSBox under TAVTEST, the key
// feeder, with the .COM programs of the DOS build.
Outcome run_in_dosbox(const Scenario& scenario);

// NAME.COM of the build under test (TAV_DOS_PROGRAMS, else the DOS
// build), and the value of a symbol in its link map NAME.map (0 when the
// map has none).
Bytes built_program(const std::string& program);
uint32_t linked_value(const std::string& program, const std::string& symbol);

// The drive the programs run from: A:, a 360 KB floppy image, when
// TAV_DOSBOX_FLOPPY is set (the suite's floppy run), else C:, a folder.
char run_drive();

// The same on the simulated machine, with the program linked into this
// test (its program_main). The key script is fed the way TAVTEST feeds it.
Outcome run_on_sim(const Scenario& scenario, void (*program)());

}  // namespace dosbox
