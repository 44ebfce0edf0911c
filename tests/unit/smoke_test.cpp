#include <gtest/gtest.h>
#include "platform/sim/sim.h"
TEST(Smoke, Runs) { sim::fresh(); }
