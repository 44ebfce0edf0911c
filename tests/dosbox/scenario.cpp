#include "scenario.h"

#include <cstdio>

#include "tests/support/key_script.h"

namespace dosbox {

std::vector<uint16_t> feeder_words(const std::string& script) {
    std::vector<uint16_t> words;
    for (const ScriptStep& step : script_steps(script)) {
        if (!step.mouse) {
            words.push_back(step.word);
            continue;
        }
        words.push_back(static_cast<uint16_t>(mouse_step_mark | step.buttons));
        words.push_back(static_cast<uint16_t>(step.row << 8 | step.column));
    }
    return words;
}

std::string row_text(const Screen& screen, int row) {
    std::string s;
    for (int x = 0; x < 80; ++x) {
        uint8_t c = screen[static_cast<size_t>(((row - 1) * 80 + x) * 2)];
        s += (c >= 32 && c < 127) ? static_cast<char>(c) : '.';
    }
    return s;
}

bool shows(const Screen& screen, const std::string& text) {
    for (int row = 1; row <= 25; ++row)
        if (row_text(screen, row).find(text) != std::string::npos) return true;
    return false;
}

std::string differences(const Screen& a, const Screen& b) {
    std::string out;
    for (int row = 1; row <= 25; ++row) {
        size_t from = static_cast<size_t>((row - 1) * 160);
        bool same = true;
        for (size_t i = from; i < from + 160; ++i) same = same && a[i] == b[i];
        if (same) continue;
        auto attributes = [&](const Screen& s) {
            std::string t;
            char hex[4];
            for (size_t i = from + 1; i < from + 160; i += 2) {
                std::snprintf(hex, sizeof hex, "%02X", s[i]);
                t += hex;
            }
            return t;
        };
        out += "row " + std::to_string(row) + ":\n  sim    '" + row_text(a, row) + "'\n  dos    '" + row_text(b, row) +
               "'\n  sim    " + attributes(a) + "\n  dos    " + attributes(b) + "\n";
    }
    return out;
}

}  // namespace dosbox
