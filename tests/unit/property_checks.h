// The checks after a property run and at every key wait on the way: the
// shown page against the model of the screen, the other adapter's page
// and the cursor; the settings file against the records the program
// writes. Each returns the first difference it finds, or "".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sim/sim.h"
#include "property_models.h"

namespace property {

// Both video pages start filled with this cell, so that a store the
// program should not make shows.
constexpr uint8_t marker_character = 0xB0;
constexpr uint8_t marker_attribute = 0xCE;

void fill_with_marker(sim::Machine& m);
// The first offset of `page` that no longer holds the marker; -1 when all do.
long marker_changed_at(const std::array<uint8_t, machine::video_page_bytes>& page);

// The shown page against `want`, the other adapter's page against the
// marker, and with `cursor` the cursor's place and shape too.
std::string screen_difference(sim::Machine& m, const ScreenModel& want, Display d, bool cursor);

// The file after the run against the one before it: only the written
// records may change, the length grows only as far as they reach, and a
// gap before them may hold anything.
std::string file_difference(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                            const Writes& writes);

// A row's characters with every byte outside 32-126 as a dot.
std::string printable(std::string text);

}  // namespace property
