#include "platform/host/renderer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/console/cp437.h"
#include "platform/console/size_notice.h"

namespace host {

namespace {

bool is_blank(uint32_t glyph) {
    return glyph == ' ';
}

// The pen to draw a cell with, given the pen in force: a blank shows only
// its background (and, without colours, underline and reverse video), so it
// keeps whatever else is set.
Pen pen_for(const Look& look, const Pen& current, pc_console::ColorDepth depth) {
    Pen p = look.pen;
    if (is_blank(look.glyph)) {
        p.fg = current.fg;
        p.bold = current.bold;
        p.blink = current.blink;
        if (depth != pc_console::ColorDepth::monochrome) p.underline = current.underline;
    }
    return p;
}

Bytes cup(int row, int column) {
    if (row == 0 && column == 0) return "\x1b[H";
    Bytes s = "\x1b[";
    append_number(s, row + 1);
    if (column != 0) s += ';', append_number(s, column + 1);
    return s += 'H';
}

// CSI n <final>, with n left out when it is 1.
Bytes csi_count(int n, char final) {
    Bytes s = "\x1b[";
    if (n != 1) append_number(s, n);
    return s += final;
}

Bytes forward(int n) {
    return csi_count(n, 'C');
}
Bytes backward(int n) {
    return csi_count(n, 'D');
}

Bytes joined(const char* first, const Bytes& then) {
    Bytes s = first;
    return s += then;
}

// The shortest way from (from_row, from_column) to (row, column); a
// column of r.columns is the cursor waiting to wrap after the last one.
Bytes move_between(const Renderer& r, int from_row, int from_column, int row, int column) {
    bool known = from_row >= 0 && from_column >= 0;
    if (known && from_row == row && from_column == column) return {};
    Bytes best = cup(row, column);
    auto consider = [&](const Bytes& s) {
        if (s.size < best.size) best = s;
    };
    bool pending_wrap = from_column >= r.columns;  // after a write into the last column
    if (known && from_row == row) {
        if (!pending_wrap && column > from_column) consider(forward(column - from_column));
        if (!pending_wrap && column + 1 == from_column) consider("\b");
        if (!pending_wrap && column < from_column) consider(backward(from_column - column));
        consider(column == 0 ? Bytes("\r") : joined("\r", forward(column)));
    }
    if (known && from_row - 1 == row && !pending_wrap) {
        // A reverse index moves up in the same column (never from the top row).
        consider(joined("\x1bM", move_between(r, row, from_column, row, column)));
    }
    if (known && from_row + 1 == row && row < r.rows) {
        // A line feed moves down in the same column.
        if (!pending_wrap) consider(joined("\n", move_between(r, row, from_column, row, column)));
        consider(column == 0 ? Bytes("\r\n") : joined("\r\n", forward(column)));
    }
    return best;
}

Bytes move(const Renderer& r, int row, int column) {
    return move_between(r, r.row, r.column, row, column);
}

int visible_rows(const Renderer& r) {
    return std::min(page_rows, r.rows);
}
int visible_columns(const Renderer& r) {
    return std::min(page_columns, r.columns);
}

}  // namespace

Look look_of(const RenderSettings& s, uint8_t character, uint8_t attribute) {
    Look look{pc_console::cp437_to_unicode(character), Pen{}};
    if (!s.utf8 && look.glyph > 126) look.glyph = (character == 0 || character == 255) ? ' ' : '?';
    if (character == 255 && s.utf8) look.glyph = 0xA0;
    Pen& p = look.pen;
    if (s.depth == pc_console::ColorDepth::monochrome) {
        // The monochrome adapter: 00h/08h/80h/88h show nothing, x0h with
        // background 7 is reverse video, foreground 1 underlines, bit 3
        // brightens, bit 7 blinks.
        if ((attribute & 0x77) == 0) {
            look.glyph = ' ';
            return look;
        }
        p.blink = (attribute & 0x80) != 0;
        if ((attribute & 0x77) == 0x70) {
            p.reverse = true;
        } else {
            p.bold = (attribute & 0x08) != 0;
            p.underline = (attribute & 0x07) == 1;
        }
    } else {
        // Every cell in its own colours, 7 on 0 too: light grey on black
        // as the PC shows it, whatever the terminal's own colours are.
        int fg = attribute & 15;
        p.bg = static_cast<int16_t>(attribute >> 4 & 7);
        p.blink = (attribute & 0x80) != 0;
        if (s.depth == pc_console::ColorDepth::ansi8 && fg >= 8) {
            p.bold = true;
            fg -= 8;
        }
        p.fg = static_cast<int16_t>(fg);
    }
    const Attributes& has = s.attributes;
    p.bold = p.bold && has.bold;
    p.underline = p.underline && has.underline;
    p.blink = p.blink && has.blink;
    p.reverse = p.reverse && has.reverse;
    if (is_blank(look.glyph)) {
        // Only what shows on a blank is part of its look.
        p.fg = -1;
        p.bold = false;
        p.blink = false;
        if (s.depth != pc_console::ColorDepth::monochrome) p.underline = false;
    }
    return look;
}

namespace {

// The pen an erase runs with for blanks of `blank`: their background, and
// no reverse video or underline, which some terminals give erased cells;
// the rest as it stands or reset, whichever is the shorter change.
Pen erase_pen(const Look& blank, const Pen& current, SgrMemo& sgr) {
    Pen kept = current, reset{};
    kept.bg = reset.bg = blank.pen.bg;
    kept.reverse = false;
    kept.underline = false;
    return sgr(current, reset).size < sgr(current, kept).size ? reset : kept;
}

// Whether cells of `look` can be erased rather than sent: blanks that show
// only a background, and that in the default colour unless erased cells
// take the background in force (bce).
bool erasable(const RenderSettings& s, const Look& look) {
    return is_blank(look.glyph) && !look.pen.reverse && !look.pen.underline && (look.pen.bg < 0 || s.bce);
}

// An erase in colour must not reach beyond the page into a larger terminal.
bool erase_fits(const Look& look, bool beyond_page) {
    return look.pen.bg < 0 || !beyond_page;
}

using Looks = std::array<Look, page_cells>;

struct Painter {
    Renderer& r;
    const Looks& want;  // the frame's cells as looks
    SgrMemo& sgr;
    std::string& out;
    int rows, columns;

    const Look& wanted(int row, int column) const { return want[row * page_columns + column]; }
    Look& shown(int row, int column) const { return r.shown[row * page_columns + column]; }
    pc_console::ColorDepth depth() const { return r.settings.depth; }

    // The bytes that draw cells [from, to) of a row with their looks,
    // starting from pen `pen`, which they leave changed.
    std::pair<size_t, Pen> draw_cost(int row, int from, int to, Pen pen) const {
        size_t bytes = 0;
        for (int c = from; c < to; ++c) {
            Look l = wanted(row, c);
            Pen next = pen_for(l, pen, depth());
            bytes += (next == pen ? 0 : sgr(pen, next).size) + pc_console::utf8_size(l.glyph);
            pen = next;
        }
        return {bytes, pen};
    }

    void draw(int row, int column, const Look& l) {
        Pen next = pen_for(l, r.pen, depth());
        if (!(next == r.pen)) append(out, sgr(r.pen, next));
        r.pen = next;
        pc_console::append_utf8(out, l.glyph);
        shown(row, column) = l;
        r.row = row;
        r.column = column + 1;  // == columns: the cursor waits to wrap
    }

    // Reaches changed cell (row, column) by moving, or by drawing the
    // unchanged cells before it again when that is shorter, and draws it.
    void draw_changed(int row, int column, const Look& l) {
        if (r.row == row && r.column >= 0 && r.column < column && column - r.column <= 8) {
            Pen target = pen_for(l, r.pen, depth());
            Bytes jump = move(r, row, column);
            size_t by_moving = jump.size + sgr(r.pen, target).size;
            auto [by_drawing, pen_after] = draw_cost(row, r.column, column, r.pen);
            by_drawing += sgr(pen_after, pen_for(l, pen_after, depth())).size;
            if (by_drawing <= by_moving) {
                for (int c = r.column; c < column; ++c) draw(row, c, wanted(row, c));
            } else {
                append(out, jump);
            }
        } else if (r.row != row || r.column != column) {
            append(out, move(r, row, column));
        }
        r.row = row;
        r.column = column;
        draw(row, column, l);
    }

    // The first changed cell from (row, column) on, row by row; rows when none.
    std::pair<int, int> next_change(int row, int column) const {
        for (; row < rows; ++row, column = 0)
            for (; column < columns; ++column)
                if (!(wanted(row, column) == shown(row, column))) return {row, column};
        return {rows, 0};
    }

    // Blanks of `l` that start at changed cell (row, column): erased to the
    // end of the line or for as many cells as need it, when that costs
    // fewer bytes than sending them (the move to the next change counted,
    // as an erase leaves the cursor where it was). Returns the column after
    // the cells it took care of, or `column` when they are better sent.
    int erase_run(int row, int column, const Look& l) {
        const RenderSettings& s = r.settings;
        int end = column, last = column;
        for (; end < columns && wanted(row, end) == l; ++end)
            if (!(shown(row, end) == l)) last = end + 1;
        bool to_end = end == columns && s.erase_line && erase_fits(l, r.columns > page_columns);
        if (!to_end && !s.erase_characters) return column;
        int count = last - column;
        Bytes sequence = to_end ? Bytes("\x1b[K") : csi_count(count, 'X');
        auto [next_row, next_column] = next_change(row, to_end ? columns : last);
        bool more = next_row < rows;
        size_t by_sending = sgr(r.pen, pen_for(l, r.pen, depth())).size + static_cast<size_t>(count) +
                            (more ? move_between(r, row, last, next_row, next_column).size : 0);
        // Most short runs are sent whatever the erase's pen and the move
        // after it cost: each is weighed only where it can tip the choice.
        size_t by_erasing = sequence.size;
        if (by_sending <= by_erasing) return column;
        Pen erasing = erase_pen(l, r.pen, sgr);
        by_erasing += sgr(r.pen, erasing).size;
        if (by_sending <= by_erasing) return column;
        if (more) by_erasing += move_between(r, row, column, next_row, next_column).size;
        if (by_sending <= by_erasing) return column;
        append(out, move(r, row, column));
        append(out, sgr(r.pen, erasing));
        r.pen = erasing;
        append(out, sequence);
        for (int c = column; c < (to_end ? columns : last); ++c) shown(row, c) = l;
        r.row = row;
        r.column = column;
        return to_end ? columns : last;
    }

    void paint_changes() {
        const bool erasing = r.settings.erase_line || r.settings.erase_characters;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const Look& l = wanted(row, column);
                if (l == shown(row, column)) continue;
                if (erasing && erasable(r.settings, l)) {
                    int after = erase_run(row, column, l);
                    if (after > column) {
                        column = after - 1;
                        continue;
                    }
                }
                draw_changed(row, column, l);
            }
        }
    }

    // The blank look that most cells of the page take, if a whole-screen
    // erase may paint it.
    bool screen_fill(Look& fill) const {
        const RenderSettings& s = r.settings;
        if (!s.erase_display) return false;
        std::vector<std::pair<Look, int>> counts;
        bool changes = false;
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column) {
                const Look& l = wanted(row, column);
                changes = changes || !(l == shown(row, column));
                if (!erasable(s, l)) continue;
                auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == l; });
                if (it == counts.end())
                    counts.emplace_back(l, 1);
                else
                    ++it->second;
            }
        bool beyond_page = r.rows > page_rows || r.columns > page_columns;
        int best = 0;
        for (const auto& [look, n] : counts)
            if (n > best && erase_fits(look, beyond_page)) fill = look, best = n;
        return changes && best > 0;
    }
};

// A terminal smaller than the page shows the part that fits, and says so
// on its top row (platform/console/size_notice.h): in black on light grey,
// reverse video without colours.
void put_size_notice(const Renderer& r, Looks& want) {
    const int columns = visible_columns(r);
    const Look blank = look_of(r.settings, ' ', 0x07);
    int free = 0;  // the blanks at the end of the top row
    while (free < columns && want[static_cast<size_t>(columns - 1 - free)] == blank) ++free;
    const std::u32string notice = pc_console::size_notice(r.columns, r.rows, free, r.settings.utf8 ? U'\u00d7' : U'x');
    const Pen pen = look_of(r.settings, 'x', pc_console::size_notice_attribute).pen;
    const int length = static_cast<int>(notice.size());
    for (int i = 0; i < length; ++i) want[static_cast<size_t>(columns - length + i)] = Look{notice[i], pen};
}

}  // namespace

std::string render(Renderer& r, const Frame& f, bool place_cursor) {
    std::string out;
    const pc_console::ColorDepth depth = r.settings.depth;
    // Everything drawn anew: the whole screen is erased first, in the
    // terminal's own colours or, when that takes fewer bytes, in the most
    // common blank of the page.
    const bool redraw = !r.valid;
    if (redraw) {
        out += "\x1b[m\x1b[H";
        r.pen = Pen{};
        r.shown.fill(Look{' ', Pen{}});
        r.row = 0;
        r.column = 0;
        r.valid = true;
    }
    const int rows = visible_rows(r), columns = visible_columns(r);
    SgrMemo sgr(depth);
    Looks want;  // every cell's look, worked out once for all the weighing below
    // A cell of the same character and attribute as the one before (a run
    // of blanks, a bar) looks as that one does.
    for (int i = 0; i < page_cells; ++i)
        want[i] = i > 0 && f.cells[2 * i] == f.cells[2 * i - 2] && f.cells[2 * i + 1] == f.cells[2 * i - 1]
                      ? want[i - 1]
                      : look_of(r.settings, f.cells[2 * i], f.cells[2 * i + 1]);
    put_size_notice(r, want);
    Look fill{};
    if (Painter{r, want, sgr, out, rows, columns}.screen_fill(fill)) {
        // The changes cell by cell, or the whole screen erased in the most
        // common blank first: whichever takes fewer bytes. The way that
        // mostly wins is weighed in place and the other in a copy, taken
        // back only when it wins: a first screen is mostly erased, an update
        // mostly drawn cell by cell.
        const bool erase_in_place = redraw;
        Renderer other = r;
        Renderer& by_erase = erase_in_place ? r : other;
        Renderer& by_cells = erase_in_place ? other : r;
        std::string cells_bytes = redraw ? "\x1b[2J" : "", erase_bytes;
        Painter{by_cells, want, sgr, cells_bytes, rows, columns}.paint_changes();
        Pen erasing = erase_pen(fill, by_erase.pen, sgr);
        append(erase_bytes, sgr(by_erase.pen, erasing));
        erase_bytes += "\x1b[2J";
        by_erase.pen = erasing;
        by_erase.shown.fill(fill);
        Painter{by_erase, want, sgr, erase_bytes, rows, columns}.paint_changes();
        bool erase = erase_bytes.size() < cells_bytes.size();
        if (erase != erase_in_place) r = other;
        out += erase ? erase_bytes : cells_bytes;
    } else {
        if (redraw) out += "\x1b[2J";
        Painter{r, want, sgr, out, rows, columns}.paint_changes();
    }
    bool visible = f.cursor_visible;
    if (visible || place_cursor) {
        int row = std::min(f.cursor_row, rows - 1), column = std::min(f.cursor_column, columns - 1);
        if (row != r.row || column != r.column) {
            append(out, move(r, row, column));
            r.row = row;
            r.column = column;
        }
    }
    if (visible && r.settings.cursor_styles && f.cursor_style != r.cursor_style) {
        Bytes style = "\x1b[";
        append_number(style, f.cursor_style);
        append(out, style += " q");
        r.cursor_style = f.cursor_style;
    }
    if ((visible ? 1 : 0) != r.cursor_visible) {
        out += visible ? "\x1b[?25h" : "\x1b[?25l";
        r.cursor_visible = visible ? 1 : 0;
    }
    return out;
}

std::string release_sequence(const Renderer& r, bool skip_known) {
    std::string out;
    if (!skip_known || !r.valid || !(r.pen == Pen{})) out += "\x1b[m";
    if (r.settings.cursor_styles && r.cursor_style != 0) out += "\x1b[0 q";
    if (!skip_known || r.cursor_visible != 1) out += "\x1b[?25h";
    return out;
}

}  // namespace host
