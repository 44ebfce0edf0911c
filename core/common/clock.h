// The clock: the time of day in seconds, and a wait measured on it.
#pragma once

// Seconds since midnight, 0 <= value < 86400, with hundredths.
float seconds_since_midnight();

// Reads the clock until it has moved by `seconds`, measured as an absolute
// difference, so that a wait across midnight ends at the rollover. Between
// two readings the machine idles for the time that is left.
void wait_for_clock(float seconds);
