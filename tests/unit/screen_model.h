// A model of the 80 x 25 text screen as the console fills it, kept apart
// from the console itself: the tests draw into it what a program should
// draw and compare it with what the simulated machine's video buffer holds.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/machine.h"

struct ScreenModel {
    std::array<uint8_t, machine::video_page_bytes> cells{};  // the video buffer's layout
    int row = 1, column = 1;                                 // column 81: behind the last
    uint8_t attribute = 7;
    bool visible = false;

    static size_t offset(int row, int column) { return static_cast<size_t>(((row - 1) * 80 + (column - 1)) * 2); }

    void set(int r, int c, uint8_t character) {
        cells[offset(r, c)] = character;
        cells[offset(r, c) + 1] = attribute;
    }
    void blank_row(int r) {
        for (int c = 1; c <= 80; ++c) set(r, c, ' ');
    }
    void clear() {
        for (int r = 1; r <= 25; ++r) blank_row(r);
        row = column = 1;
    }
    void move(int r, int c, int show = -1) {
        row = r;
        column = c;
        if (show != -1) visible = show == 1;
    }
    // Column 1 of the next row; rows 1-24 scroll up from row 24 and from
    // row 25, which itself never moves.
    void line_end() {
        column = 1;
        if (row < 24) {
            ++row;
            return;
        }
        for (int r = 1; r < 24; ++r)
            for (int c = 1; c <= 80; ++c) {
                cells[offset(r, c)] = cells[offset(r + 1, c)];
                cells[offset(r, c) + 1] = cells[offset(r + 1, c) + 1];
            }
        blank_row(24);
        row = 24;
    }
    void character(uint8_t byte) {
        if (column == 81) line_end();
        set(row, column, byte);
        ++column;
    }
    void byte(uint8_t b) {
        switch (b) {
            case 7:
                break;
            case 9:
                do character(' ');
                while ((column - 1) % 8 != 0);
                break;
            case 10:
            case 13:
                line_end();
                break;
            case 11:
                row = column = 1;
                break;
            case 12:
                clear();
                break;
            case 28:
                if (column < 80)
                    ++column;
                else if (row < 24)
                    row = row + 1, column = 1;
                break;
            case 29:
                if (column > 1)
                    --column;
                else if (row > 1 && row < 25)
                    row = row - 1, column = 80;
                break;
            case 30:
                if (row > 1 && row < 25) --row;
                break;
            case 31:
                if (row < 24) ++row;
                break;
            default:
                character(b);
        }
    }
    // The fit rule first: a text longer than the rest of its row starts on
    // the next one, unless it starts in column 1.
    void write(std::string_view text, bool end_line = false) {
        if (column != 1 && static_cast<int>(text.size()) > 81 - column) line_end();
        for (char ch : text) byte(static_cast<uint8_t>(ch));
        if (end_line) line_end();
    }
};

// A screen dump checked in under golden/ ("NN |...|" character rows, or
// "NNb|...|" and "NNf|...|" attribute rows) read back into a model.
inline void load_golden_characters(ScreenModel& s, const std::string& path) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 85 || line[0] == '#' || line[2] != ' ') continue;
        int r = std::stoi(line.substr(0, 2));
        for (int c = 1; c <= 80; ++c) s.cells[ScreenModel::offset(r, c)] = static_cast<uint8_t>(line[3 + c]);
    }
}

inline void load_golden_attributes(ScreenModel& s, const std::string& path) {
    auto hex = [](char h) { return static_cast<uint8_t>(h <= '9' ? h - '0' : h - 'A' + 10); };
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 85 || line[0] == '#' || (line[2] != 'b' && line[2] != 'f')) continue;
        int r = std::stoi(line.substr(0, 2));
        for (int c = 1; c <= 80; ++c) {
            uint8_t& a = s.cells[ScreenModel::offset(r, c) + 1];
            a = line[2] == 'b' ? static_cast<uint8_t>((a & 0x0F) | hex(line[3 + c]) << 4)
                               : static_cast<uint8_t>((a & 0xF0) | hex(line[3 + c]));
        }
    }
}
