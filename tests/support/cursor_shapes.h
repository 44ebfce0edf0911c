// Cursor shapes as the BIOS takes them (start line high, end line low).
#pragma once

#include <cstdint>

constexpr uint16_t start_cursor_shape = 0x0607;            // what the machine starts with, and gets back at the end
constexpr uint16_t hidden_cursor_shape = 0x2000;           // bit 5 of the start line: no cursor
constexpr uint16_t thin_color_cursor_shape = 0x0707;       // the last line of an 8-line cell
constexpr uint16_t thin_monochrome_cursor_shape = 0x0C0C;  // the last line of a 14-line cell

static_assert((hidden_cursor_shape >> 8 & 0x20) != 0, "the hidden shape has the off bit");
