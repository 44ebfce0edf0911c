// The one-core check: the simulated machine and DOS (DOSBox, FreeDOS),
// given the same key script, show the same 4000 bytes at every snapshot,
// leave the same files and end with the same status.
#pragma once

#include <gtest/gtest.h>

#include "scenario.h"

namespace dosbox {

inline void expect_same(const Outcome& sim, const Outcome& dos) {
    ASSERT_TRUE(sim.ran) << sim.problem;
    ASSERT_TRUE(dos.ran) << dos.problem;
    EXPECT_EQ(sim.exit_status, dos.exit_status);
    ASSERT_EQ(sim.screens.size(), dos.screens.size());
    for (size_t i = 0; i < sim.screens.size(); ++i)
        EXPECT_TRUE(sim.screens[i] == dos.screens[i]) << "screen " << i << "\n"
                                                      << differences(sim.screens[i], dos.screens[i]);
    // DOSBox's runs tell no cursor.
    if (!dos.cursors.empty()) {
        EXPECT_EQ(sim.cursors, dos.cursors) << "the cursor, row high and column low";
    }
    EXPECT_EQ(sim.files, dos.files);
}

// A settings file of TAVRO's with every byte known: 90 bytes, so that
// records beyond the colour table exist too.
inline Bytes tavro_settings() {
    Bytes b;
    for (int i = 0; i < 90; ++i) b.push_back(static_cast<uint8_t>('A' + i % 26));
    return b;
}

// `bytes` with `text` written from record `first` (1-based) on.
inline Bytes with_records(Bytes bytes, size_t first, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) bytes.at(first - 1 + i) = static_cast<uint8_t>(text[i]);
    return bytes;
}

}  // namespace dosbox
