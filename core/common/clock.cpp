#include "core/common/clock.h"

#include "platform/machine.h"

uint32_t hundredths_since_midnight() {
    machine::TimeOfDay t = machine::time_of_day();
    return ((static_cast<uint32_t>(t.hour) * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
}

float seconds_since_midnight() {
    // Below 2^24, so the conversion is exact and the one division rounds
    // to the nearest single-precision value.
    return static_cast<float>(static_cast<int32_t>(hundredths_since_midnight())) / 100.0f;
}

void wait_for_clock(uint16_t hundredths) {
    uint32_t start = hundredths_since_midnight();
    for (;;) {
        uint32_t now = hundredths_since_midnight();
        uint32_t moved = now >= start ? now - start : start - now;
        if (moved >= hundredths) return;
        // Asleep for the time that is left, and a hundredth more, so that
        // the clock has moved that far when the program wakes.
        machine::idle(static_cast<uint16_t>(hundredths - moved + 1));
    }
}
