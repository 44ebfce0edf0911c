/*
 * Works out the escape sequence that changes the terminal's pen, either from the differences alone
 * or from a reset followed by the whole target pen. The ColorParams constructor fills a table for
 * the sixteen colours at one depth, and sgr_bytes copies its entries. Parameters are built as bare
 * lists joined by semicolons; sgr_bytes puts the opening bytes and the final m around them.
 */
#include "platform/host/sgr.h"

namespace host {

namespace {

void append_color(Bytes& out, pc_console::ColorDepth depth, int color, bool background) {
    if (depth == pc_console::ColorDepth::truecolor) {
        uint32_t rgb = pc_console::pc_rgb(color);
        out += background ? "48;2;" : "38;2;";
        append_number(out, static_cast<int>(rgb >> 16));
        out += ';';
        append_number(out, static_cast<int>(rgb >> 8 & 0xFF));
        out += ';';
        append_number(out, static_cast<int>(rgb & 0xFF));
        return;
    }
    if (depth == pc_console::ColorDepth::palette256) {
        out += background ? "48;5;" : "38;5;";
        append_number(out, pc_console::palette256_of(color));
        return;
    }
    // Foreground 12 gives 90 + pc_to_ansi(4); a background has no bright form here, so 12 gives
    // the same as 4.
    int base = background ? 40 : (color >= 8 ? 90 : 30);
    append_number(out, base + pc_console::pc_to_ansi(color & 7));
}

void add(Bytes& params, const Bytes& p) {
    if (!params.empty()) params += ';';
    params += p;
}

// Parameters that set `t` on a terminal in its reset state.
Bytes full_params(const Pen& t, const ColorParams& colors) {
    Bytes p;
    if (t.bold) add(p, "1");
    if (t.underline) add(p, "4");
    if (t.blink) add(p, "5");
    if (t.reverse) add(p, "7");
    // A default colour (-1) adds nothing, since the reset state already has it.
    if (t.fg >= 0) add(p, colors.foreground[t.fg & 15]);
    if (t.bg >= 0) add(p, colors.background[t.bg & 15]);
    return p;
}

}  // namespace

ColorParams::ColorParams(pc_console::ColorDepth depth) : switch_offs(depth != pc_console::ColorDepth::monochrome) {
    for (int color = 0; color < 16; ++color) {
        append_color(foreground[color], depth, color, false);
        append_color(background[color], depth, color, true);
    }
}

Bytes sgr_bytes(const Pen& from, const Pen& to, const ColorParams& colors) {
    if (from == to) return {};
    if (to == Pen{}) return "\x1b[m";
    Bytes full = full_params(to, colors);
    bool turns_off = (from.bold && !to.bold) || (from.underline && !to.underline) || (from.blink && !to.blink) ||
                     (from.reverse && !to.reverse);
    // Bold to underline gives "0;4" here. The default pen has returned above, so full is not empty
    // and no semicolon is left trailing.
    if (turns_off && !colors.switch_offs) {
        Bytes out = "\x1b[0;";
        out += full;
        out += 'm';
        return out;
    }
    Bytes step;
    auto flag = [&](bool was, bool is, const char* on, const char* off) {
        if (was != is) add(step, is ? on : off);
    };
    flag(from.bold, to.bold, "1", "22");
    flag(from.underline, to.underline, "4", "24");
    flag(from.blink, to.blink, "5", "25");
    flag(from.reverse, to.reverse, "7", "27");
    if (from.fg != to.fg) add(step, to.fg >= 0 ? colors.foreground[to.fg & 15] : Bytes("39"));
    if (from.bg != to.bg) add(step, to.bg >= 0 ? colors.background[to.bg & 15] : Bytes("49"));
    // "0;" + everything also beats a list of switch-offs.
    Bytes out = "\x1b[";
    // From bold, underline and blink to none of them, colours kept, step is "22;24;25", 8 bytes;
    // with one two-digit colour full takes 2 + 2 and wins. A tie keeps step.
    if (full.size + 2 < step.size)
        out += "0;", out += full;
    else
        out += step;
    out += 'm';
    return out;
}

}  // namespace host
