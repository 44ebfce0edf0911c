// The clock: the time of day, and a wait measured on it.
#pragma once

#include <stdint.h>

// Hundredths of a second since midnight, 0 <= value < 8640000: the clock's
// own unit, so that a wait on it needs no fractions.
uint32_t hundredths_since_midnight();

// Seconds since midnight, 0 <= value < 86400, with hundredths: the same
// reading in single precision.
float seconds_since_midnight();

// Reads the clock until it has moved by `hundredths`, measured as an
// absolute difference, so that a wait across midnight ends at the rollover.
// Between two readings the machine idles for the time that is left.
void wait_for_clock(uint16_t hundredths);
