// SGR sequences: the bytes that turn the terminal's pen (its colours and
// attributes) into another, as short as they can be.
#pragma once

#include <stdint.h>
#include <string.h>

#include <array>
#include <string>
#include <type_traits>

#include "platform/console/palette.h"
#include "platform/host/escape_bytes.h"

namespace host {

// What the terminal shows in a cell, as far as the renderer has set it.
struct Pen {
    int16_t fg = -1;  // -1: the terminal's default
    int16_t bg = -1;
    bool bold = false, underline = false, blink = false, reverse = false;
    // Compared as its bytes, in one go: the renderer compares pens and looks
    // for every cell it weighs, and member by member costs a branch each.
    bool operator==(const Pen& other) const { return ::memcmp(this, &other, sizeof(Pen)) == 0; }
};
static_assert(std::has_unique_object_representations_v<Pen>, "equal pens are equal bytes");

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

// An SGR sequence as the memo below keeps it: valid until the memo's next
// lookup, which may fill it anew.
struct SgrText {
    const char* data;
    size_t size;
};

inline void append(std::string& out, const SgrText& text) {
    out.append(text.data, text.size);
}

// SGR sequences already worked out, by the pens they go between: one
// screen weighs the same few changes of pen thousands of times. The
// sequences lie one after another in a buffer of their own rather than in
// a slot each of the largest size: a first screen weighs some 500 pairs,
// and every page of memory it touches first costs the start a fault.
class SgrMemo {
   public:
    explicit SgrMemo(pc_console::ColorDepth depth) : colors_(depth) {}

    SgrText operator()(const Pen& from, const Pen& to) {
        uint32_t key = code(from) | code(to) << 14;
        Slot& slot = slots_[(key * 2654435761u) >> (32 - 10)];
        if (slot.key != key) {
            Bytes bytes = sgr_bytes(from, to, colors_);
            if (used_ + bytes.size > text_.size()) {
                // Full (pairs that took each other's slots): begin anew.
                slots_.fill(Slot{});
                used_ = 0;
            }
            ::memcpy(text_.data() + used_, bytes.data, bytes.size);
            slot = Slot{key, static_cast<uint16_t>(used_), static_cast<uint8_t>(bytes.size)};
            used_ += bytes.size;
        }
        return SgrText{text_.data() + slot.at, slot.size};
    }

   private:
    // A pen in 14 bits: its colours from -1 to 15 and its four attributes.
    static uint32_t code(const Pen& p) {
        return static_cast<uint32_t>(p.fg + 1) | static_cast<uint32_t>(p.bg + 1) << 5 | (p.bold ? 1u << 10 : 0) |
               (p.underline ? 1u << 11 : 0) | (p.blink ? 1u << 12 : 0) | (p.reverse ? 1u << 13 : 0);
    }
    struct Slot {
        uint32_t key = ~0u;  // no pair of pens codes to this
        uint16_t at = 0;     // where its sequence begins in text_
        uint8_t size = 0;
    };
    static_assert(sizeof(Bytes::data) <= 0xFF, "a sequence's size fits its slot");
    ColorParams colors_;
    std::array<Slot, 1024> slots_{};
    std::array<char, 16384> text_;  // left as it is: only what is written is touched
    size_t used_ = 0;
    static_assert(sizeof text_ <= 0x10000, "a place in text_ fits its slot");
};

}  // namespace host
