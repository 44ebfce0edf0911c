// Key scripts: the keys a test types, written as text. A character stands
// for itself (the BIOS key word with that character and scan code 0);
// <Name> stands for a key that has a name: <F1>-<F12>, <Esc>, <Enter>,
// <Home>, <End>, <Up>, <Down>, <Left>, <Right>, <PgUp>, <PgDn>, <Ins>,
// <Del>, and <Alt+]>, the extended key whose code is that of Esc's
// character, 27. <Snapshot> types nothing: in DOSBox the key feeder takes
// a snapshot of the screen there, when the program next waits for a key.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The word of <Snapshot>, as the key feeder TAVTEST reads it.
constexpr uint16_t snapshot_mark = 0xFFFF;

// The key words of `script`, oldest first; throws std::invalid_argument
// for a name it does not know.
std::vector<uint16_t> key_words(std::string_view script);
