// Running TAVCOLOR on the simulated machine: key strokes written as text,
// settings files with a given colour table, runs that stop where the
// program waits for a key, and screen dumps to compare with checked-in ones.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/tavcolor/editor_loop.h"
#include "platform/sim/sim.h"
#include "sim_run.h"
#include "tests/support/cursor_shapes.h"
#include "tests/support/default_fields.h"
#include "tests/support/key_script.h"
#include "tests/support/machines.h"

inline const std::string settings_path = "C:\\TAVRO\\tavdata";

inline sim::Machine& fresh_machine(Display display = Display::color) {
    sim::Machine& m = sim::fresh();
    if (facts_of(display).monochrome) m.monochrome();
    m.ega = facts_of(display).ega;
    m.stall_limit = 1000;  // a run that waits for a key the test never typed stops soon
    return m;
}

// Types the key script `keys` (tests/support/key_script.h), its mouse
// events for the machine's mouse driver.
inline void type_keys(sim::Machine& m, std::string_view keys) {
    for (const ScriptStep& step : script_steps(keys)) {
        if (step.mouse)
            m.mouse(step.buttons, step.row, step.column);
        else if (step.word == snapshot_mark)
            ADD_FAILURE() << "<Snapshot> is for DOSBox runs: " << keys;
        else
            m.type_word(step.word);
    }
}

// A settings file of 120 bytes, each byte its own offset, with `fields` in
// records 48-83.
inline std::vector<uint8_t> settings_with(const std::string& fields) {
    std::vector<uint8_t> bytes = patterned_file(120);
    std::copy(fields.begin(), fields.end(), bytes.begin() + 47);
    return bytes;
}

inline std::string stored_fields(const sim::Machine& m) {
    std::vector<uint8_t> bytes = m.read_file(settings_path);
    if (bytes.size() < 83) return "(file of " + std::to_string(bytes.size()) + " bytes)";
    return std::string(bytes.begin() + 47, bytes.begin() + 83);
}

struct EditorRun {
    bool waiting;  // stopped at a key wait with no key left
    int status;
};

// Runs TAVCOLOR until it ends or waits for a key the test did not type;
// the machine keeps the screen and the files as the run left them.
inline EditorRun run_editor() {
    try {
        return {false, sim::run([] { run_color_editor(); })};
    } catch (const sim::Stalled&) {
        return {true, -1};
    }
}

// Counts the clock readings of a run and ends a run whose hold never ends
// with a failure of its own instead of letting it run for a simulated day.
inline void count_clock_reads(sim::Machine& m, uint32_t& reads) {
    m.on_clock_read = [&reads](sim::Machine&) {
        if (++reads > 10000) throw std::runtime_error("the hold does not end");
    };
}

// The golden file of TAVCOLOR's attribute bytes at the defaults of `display`.
inline const char* editor_attributes_golden(Display display) {
    constexpr const char* names[] = {"editor_attributes_color.txt", "editor_attributes_monochrome.txt",
                                     "editor_attributes_ega_monochrome.txt"};
    static_assert(sizeof names / sizeof names[0] == sizeof all_displays / sizeof all_displays[0]);
    return names[static_cast<int>(display)];
}

// Attribute byte of row 24, column `i` of a type's label bar.
inline uint8_t bar_attribute(sim::Machine& m, int type, int i = 0) {
    return m.attribute_at(24, 20 * type - 16 + i);
}

// ---------------------------------------------------------------- dumps
// A screen as text: "NN |...|" the characters of row NN, "NNb|...|" and
// "NNf|...|" the high and low hexadecimal digit of each attribute byte
// (background and blink; foreground).

inline std::string row_tag(int row, char kind) {
    std::string tag = std::to_string(row);
    if (tag.size() < 2) tag = "0" + tag;
    return tag + kind + "|";
}

inline std::vector<std::string> character_dump(sim::Machine& m) {
    std::vector<std::string> lines;
    for (int row = 1; row <= 25; ++row) lines.push_back(row_tag(row, ' ') + m.row_text(row) + "|");
    return lines;
}

inline std::vector<std::string> attribute_dump(sim::Machine& m) {
    static const char hex[] = "0123456789ABCDEF";
    std::vector<std::string> lines;
    for (int row = 1; row <= 25; ++row) {
        std::string high = row_tag(row, 'b'), low = row_tag(row, 'f');
        for (int column = 1; column <= 80; ++column) {
            uint8_t a = m.attribute_at(row, column);
            high += hex[a >> 4];
            low += hex[a & 15];
        }
        lines.push_back(high + "|");
        lines.push_back(low + "|");
    }
    return lines;
}

inline std::filesystem::path golden_path(const std::string& name) {
    return std::filesystem::path(__FILE__).parent_path() / "golden" / name;
}

// Compares a dump with golden/<name>, line by line; lines starting with
// "#" there are comments. TAV_UPDATE_GOLDEN=1 writes the dump instead,
// keeping the file's comments.
inline void expect_golden(const std::vector<std::string>& actual, const std::string& name) {
    std::vector<std::string> comments, expected;
    {
        std::ifstream in(golden_path(name));
        for (std::string line; std::getline(in, line);) (line.rfind("#", 0) == 0 ? comments : expected).push_back(line);
    }
    if (const char* update = std::getenv("TAV_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
        std::ofstream out(golden_path(name));
        for (auto& line : comments) out << line << "\n";
        for (auto& line : actual) out << line << "\n";
        return;
    }
    ASSERT_EQ(expected.size(), actual.size()) << "lines in golden/" << name;
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "golden/" << name;
}
