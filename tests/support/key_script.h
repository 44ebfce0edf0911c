// Key scripts: the keys a test types, written as text. A character stands
// for itself (the BIOS key word with that character and scan code 0);
// <Name> stands for a key that has a name: <F1>-<F12>, <Esc>, <Enter>,
// <Home>, <End>, <Up>, <Down>, <Left>, <Right>, <PgUp>, <PgDn>, <Ins>,
// <Del>, and <Alt+]>, the extended key whose code is that of Esc's
// character, 27. <Snapshot> types nothing: in DOSBox the key feeder takes
// a snapshot of the screen there, when the program next waits for a key.
//
// Mouse events, for the simulated machine's driver, name the character
// cell in the BIOS's row and column (from 0): <Click r c> presses and
// releases the left button there, <Press r c> and <Release r c> do one of
// the two, <RightClick r c> presses and releases the right button, <Move r c>
// moves the pointer with the buttons as they are.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The word of <Snapshot>, as the key feeder TAVTEST reads it.
constexpr uint16_t snapshot_mark = 0xFFFF;

// The key words of `script`, oldest first; throws std::invalid_argument
// for a name it does not know, and for a mouse event.
std::vector<uint16_t> key_words(std::string_view script);

// One step of a script: a key word, or the mouse's buttons (bit 0 the
// left, bit 1 the right) and its cell after a mouse event.
struct ScriptStep {
    bool mouse;
    uint16_t word;
    uint8_t buttons;
    uint8_t row;
    uint8_t column;
};

// The steps of `script`, oldest first, a click as its press and its release;
// throws std::invalid_argument as key_words does.
std::vector<ScriptStep> script_steps(std::string_view script);
