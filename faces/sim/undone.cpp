// The tests' face of the simulated machine: what a run left undone is
// kept in the machine's state, where a test reads it.
#include "core/common/program.h"
#include "platform/sim/sim.h"

void tell_undone(uint8_t what) {
    sim::current().undone |= what;
}
