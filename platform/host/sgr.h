// SGR sequences: the bytes that turn the terminal's pen (its colours and
// attributes) into another, as short as they can be.
#pragma once

#include <stdint.h>

#include <array>

#include "platform/console/palette.h"
#include "platform/host/escape_bytes.h"

namespace host {

// What the terminal shows in a cell, as far as the renderer has set it.
struct Pen {
    int16_t fg = -1;  // -1: the terminal's default
    int16_t bg = -1;
    bool bold = false, underline = false, blink = false, reverse = false;
    bool operator==(const Pen&) const = default;
};

// The attributes a terminal's terminfo entry gives (bold, smul, blink,
// rev): the renderer sends no other.
struct Attributes {
    bool bold = true, underline = true, blink = true, reverse = true;
};

// The SGR parameters of each PC colour at one depth, as foreground and as
// background: worked out once, not for every change of pen.
struct ColorParams {
    Bytes foreground[16], background[16];
    // Whether an attribute is turned off by its own parameter (22, 24, 25,
    // 27), as terminals with colours take it; a terminal without colours
    // (a VT100) knows only the reset, 0, and the attributes themselves.
    bool switch_offs = true;

    explicit ColorParams(pc_console::ColorDepth depth);
};

// The shortest SGR sequence that turns pen `from` into `to`.
Bytes sgr_bytes(const Pen& from, const Pen& to, const ColorParams& colors);

// SGR sequences already worked out, by the pens they go between: one
// screen weighs the same few changes of pen thousands of times.
class SgrMemo {
   public:
    explicit SgrMemo(pc_console::ColorDepth depth) : colors_(depth) {}

    const Bytes& operator()(const Pen& from, const Pen& to) {
        uint32_t key = code(from) | code(to) << 14;
        Entry& e = entries_[(key * 2654435761u) >> (32 - 10)];
        if (e.key != key) e.key = key, e.bytes = sgr_bytes(from, to, colors_);
        return e.bytes;
    }

   private:
    // A pen in 14 bits: its colours from -1 to 15 and its four attributes.
    static uint32_t code(const Pen& p) {
        return static_cast<uint32_t>(p.fg + 1) | static_cast<uint32_t>(p.bg + 1) << 5 | (p.bold ? 1u << 10 : 0) |
               (p.underline ? 1u << 11 : 0) | (p.blink ? 1u << 12 : 0) | (p.reverse ? 1u << 13 : 0);
    }
    struct Entry {
        uint32_t key = ~0u;  // no pair of pens codes to this
        Bytes bytes;
    };
    ColorParams colors_;
    std::array<Entry, 1024> entries_;
};

}  // namespace host
