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

#include "color/editor_loop.h"
#include "platform/sim/sim.h"
#include "sim_run.h"

inline const std::string settings_path = "C:\\TAVRO\\tavdata";

// The twelve fields of records 48-83 as the defaults save them.
inline const std::string color_default_fields = "014001007001015001000003030023048023";
inline const std::string monochrome_default_fields = "015000007000001000000007015007112007";

constexpr uint16_t hidden_cursor = 0x2000;
constexpr uint16_t thin_color_cursor = 0x0707;

enum class Display { color, monochrome, ega_monochrome };

inline sim::Machine& fresh_machine(Display display = Display::color) {
    sim::Machine& m = sim::fresh();
    if (display != Display::color) m.monochrome();
    m.ega = display == Display::ega_monochrome;
    m.stall_limit = 1000;  // a run that waits for a key the test never typed stops soon
    return m;
}

// Key strokes: a character stands for itself; <F1>-<F10>, <Esc>, <Enter>,
// <Up>, <Down>, <Left>, <Right>, <Home>, <End>, <PgUp>, <PgDn>, <Ins>, <Del>
// for the keys that have a name; <Alt+]> is the extended key whose code is
// that of Esc's character, 27.
inline void type_keys(sim::Machine& m, std::string_view keys) {
    struct Named {
        std::string_view name;
        uint16_t word;  // scan code high, character low
    };
    static const Named named[] = {
        {"Esc", 0x011B},  {"Enter", 0x1C0D}, {"Home", 0x4700},  {"Up", 0x4800},   {"PgUp", 0x4900},
        {"Left", 0x4B00}, {"Right", 0x4D00}, {"End", 0x4F00},   {"Down", 0x5000}, {"PgDn", 0x5100},
        {"Ins", 0x5200},  {"Del", 0x5300},   {"Alt+]", 0x1B00},
    };
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] != '<') {
            m.type(std::string(1, keys[i]));
            continue;
        }
        size_t end = keys.find('>', i);
        std::string_view name = keys.substr(i + 1, end - i - 1);
        i = end;
        if (name[0] == 'F' && name.size() > 1 && std::isdigit(static_cast<unsigned char>(name[1]))) {
            m.type_extended(static_cast<uint8_t>(58 + std::stoi(std::string(name.substr(1)))));
            continue;
        }
        bool found = false;
        for (const Named& n : named)
            if (n.name == name) {
                m.type_word(n.word);
                found = true;
            }
        if (!found) ADD_FAILURE() << "no key named " << name;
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
