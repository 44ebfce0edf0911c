#include "core/common/clock.h"

#include <stdint.h>

#include "platform/machine.h"

float seconds_since_midnight() {
    machine::TimeOfDay t = machine::time_of_day();
    uint32_t hundredths = ((static_cast<uint32_t>(t.hour) * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
    // Below 2^24, so the conversion is exact and the one division rounds
    // to the nearest single-precision value.
    return static_cast<float>(static_cast<int32_t>(hundredths)) / 100.0f;
}

void wait_for_clock(float seconds) {
    float start = seconds_since_midnight();
    for (;;) {
        float moved = seconds_since_midnight() - start;
        if (moved < 0) moved = -moved;
        if (moved >= seconds) return;
        // Asleep for the time that is left, and a hundredth more, so that
        // the clock has moved that far when the program wakes.
        machine::idle(static_cast<uint16_t>(static_cast<int32_t>((seconds - moved) / 0.01f) + 1));
    }
}
