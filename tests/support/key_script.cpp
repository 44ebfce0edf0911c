/*
 * Turns script text into steps by one pass from left to right, with plain characters becoming key
 * words directly. Text in angle brackets is offered to mouse_steps first and looked up in
 * named_keys only when that declines it. The button state lives in script_steps for the whole
 * pass, so one mouse event builds on those before it. key_words runs the same pass and then
 * refuses a result that holds a mouse step.
 */
#include "tests/support/key_script.h"

#include <sstream>
#include <stdexcept>
#include <string>

namespace {

struct NamedKey {
    std::string_view name;
    uint16_t word;  // scan code high, character low
};

constexpr NamedKey named_keys[] = {
    {"F1", 0x3B00},    {"F2", 0x3C00},
    {"F3", 0x3D00},    {"F4", 0x3E00},
    {"F5", 0x3F00},    {"F6", 0x4000},
    {"F7", 0x4100},    {"F8", 0x4200},
    {"F9", 0x4300},    {"F10", 0x4400},
    {"F11", 0x8500},   {"F12", 0x8600},
    {"Esc", 0x011B},   {"Enter", 0x1C0D},
    {"Home", 0x4700},  {"Up", 0x4800},
    {"PgUp", 0x4900},  {"Left", 0x4B00},
    {"Right", 0x4D00}, {"End", 0x4F00},
    {"Down", 0x5000},  {"PgDn", 0x5100},
    {"Ins", 0x5200},   {"Del", 0x5300},
    {"Alt+]", 0x1B00}, {"Snapshot", snapshot_mark},
};

// The checks read places 0 and 9, so F1 and F10 must keep their positions in the table.
static_assert(named_keys[0].word == 59 << 8, "F1 is the extended key 59");
static_assert(named_keys[9].word == 68 << 8, "F10 is the extended key 68");

}  // namespace

namespace {

struct MouseName {
    std::string_view name;
    uint8_t press;    // the buttons that go down
    uint8_t release;  // the buttons that go up after
};

constexpr uint8_t left = 1, right = 2;
constexpr MouseName mouse_names[] = {
    {"Click", left, left}, {"Press", left, 0}, {"Release", 0, left}, {"RightClick", right, right}, {"Move", 0, 0},
};

// A mouse event "Name r c", its steps appended; false when `name` is none.
bool mouse_steps(std::string_view text, uint8_t& buttons, std::vector<ScriptStep>& steps) {
    std::istringstream in{std::string(text)};
    std::string name;
    int row = -1, column = -1;
    if (!(in >> name)) return false;
    for (const MouseName& m : mouse_names) {
        if (m.name != name) continue;
        // Reading the column has to reach the end of the text: "Click 3 4" passes, while "Click 3
        // 4 5" or a trailing blank throws. The upper limit of 255 lets both numbers fit the step's
        // bytes.
        if (!(in >> row >> column) || !in.eof() || row < 0 || row > 255 || column < 0 || column > 255)
            throw std::invalid_argument("a mouse event wants a row and a column from 0: <" + std::string(text) + ">");
        auto step = [&] {
            steps.push_back({true, 0, buttons, static_cast<uint8_t>(row), static_cast<uint8_t>(column)});
        };
        // Move has neither button mask, so it enters here and records the buttons unchanged. Click
        // passes through both blocks: from 0 the buttons become 1, then 0, at the same cell.
        if (m.press != 0 || m.release == 0) {
            buttons = static_cast<uint8_t>(buttons | m.press);
            step();
        }
        if (m.release != 0) {
            buttons = static_cast<uint8_t>(buttons & ~m.release);
            step();
        }
        return true;
    }
    return false;
}

}  // namespace

std::vector<ScriptStep> script_steps(std::string_view script) {
    std::vector<ScriptStep> steps;
    uint8_t buttons = 0;
    for (size_t i = 0; i < script.size(); ++i) {
        if (script[i] != '<') {
            // The cast keeps a character above 127 from being sign-extended: 0xE9 stays 0x00E9,
            // with scan code 0, instead of 0xFFE9.
            steps.push_back({false, static_cast<unsigned char>(script[i]), 0, 0, 0});
            continue;
        }
        size_t end = script.find('>', i);
        if (end == std::string_view::npos) throw std::invalid_argument("no '>' after '<' in " + std::string(script));
        std::string_view name = script.substr(i + 1, end - i - 1);
        // The loop's own increment then steps past the '>'.
        i = end;
        if (mouse_steps(name, buttons, steps)) continue;
        const NamedKey* found = nullptr;
        for (const NamedKey& key : named_keys)
            if (key.name == name) found = &key;
        if (found == nullptr) throw std::invalid_argument("no key named " + std::string(name));
        steps.push_back({false, found->word, 0, 0, 0});
    }
    return steps;
}

std::vector<uint16_t> key_words(std::string_view script) {
    std::vector<uint16_t> words;
    for (const ScriptStep& step : script_steps(script)) {
        if (step.mouse) throw std::invalid_argument("mouse events are the simulated machine's: " + std::string(script));
        words.push_back(step.word);
    }
    return words;
}
