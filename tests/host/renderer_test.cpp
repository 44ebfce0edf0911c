#include "platform/host/renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "platform/console/cp437.h"

namespace {

using host::Frame;
using host::Look;
using host::Pen;
using host::Renderer;
using pc_console::ColorDepth;

struct Page {
    std::array<uint8_t, 4000> bytes;
    Page() {
        for (size_t i = 0; i < bytes.size(); i += 2) bytes[i] = ' ', bytes[i + 1] = 7;
    }
    void put(int row, int column, uint8_t c, uint8_t a) {
        bytes[(row * 80 + column) * 2] = c;
        bytes[(row * 80 + column) * 2 + 1] = a;
    }
    Frame frame(int row = 0, int column = 0, bool visible = false) const {
        return {bytes.data(), row, column, visible, 0};
    }
};

Renderer renderer(ColorDepth depth, bool utf8 = true) {
    Renderer r;
    r.settings.depth = depth;
    r.settings.utf8 = utf8;
    return r;
}

// A terminal as far as the renderer uses one: cursor moves, SGR, erase,
// UTF-8 text and the wait before a wrap at the right margin.
struct Terminal {
    int rows, columns;
    std::vector<Look> cells;
    Pen pen;
    int row = 0, column = 0;
    bool wrap_pending = false;
    bool cursor_visible = true;
    bool bce = true;  // erased cells take the background in force
    Terminal(int r = 25, int c = 80) : rows(r), columns(c), cells(static_cast<size_t>(r * c), Look{' ', Pen{}}) {}

    void sgr(const std::vector<int>& p) {
        for (size_t i = 0; i < p.size(); ++i) {
            int v = p[i];
            if (v == 0)
                pen = Pen{};
            else if (v == 1)
                pen.bold = true;
            else if (v == 22)
                pen.bold = false;
            else if (v == 4)
                pen.underline = true;
            else if (v == 24)
                pen.underline = false;
            else if (v == 5)
                pen.blink = true;
            else if (v == 25)
                pen.blink = false;
            else if (v == 7)
                pen.reverse = true;
            else if (v == 27)
                pen.reverse = false;
            else if (v >= 30 && v <= 37)
                pen.fg = static_cast<int16_t>(ansi_to_pc(v - 30));
            else if (v >= 90 && v <= 97)
                pen.fg = static_cast<int16_t>(ansi_to_pc(v - 90) + 8);
            else if (v == 39)
                pen.fg = -1;
            else if (v >= 40 && v <= 47)
                pen.bg = static_cast<int16_t>(ansi_to_pc(v - 40));
            else if (v == 49)
                pen.bg = -1;
            else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
                uint32_t rgb = static_cast<uint32_t>(p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4]);
                int color = -2;
                for (int k = 0; k < 16; ++k)
                    if (pc_console::pc_rgb(k) == rgb) color = k;
                (v == 38 ? pen.fg : pen.bg) = static_cast<int16_t>(color);
                i += 4;
            } else {
                ADD_FAILURE() << "unknown SGR " << v;
            }
        }
    }
    static int ansi_to_pc(int a) {
        for (int c = 0; c < 8; ++c)
            if (pc_console::pc_to_ansi(c) == a) return c;
        return -1;
    }
    void put(uint32_t glyph) {
        if (wrap_pending) {
            column = 0;
            if (row < rows - 1) ++row;  // (a scroll would lose the page; none is expected)
            wrap_pending = false;
        }
        cells[static_cast<size_t>(row * columns + column)] = Look{glyph, pen};
        if (column == columns - 1)
            wrap_pending = true;
        else
            ++column;
    }
    void feed(const std::string& s) {
        for (size_t i = 0; i < s.size();) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            if (c == 0x1b) {
                ASSERT_LT(i + 1, s.size());
                if (s[i + 1] == 'M') {  // reverse index
                    ASSERT_GT(row, 0) << "a reverse index on the top row scrolls";
                    --row, i += 2;
                    continue;
                }
                ASSERT_EQ(s[i + 1], '[') << "only CSI sequences and the reverse index are expected";
                size_t j = i + 2;
                std::string params;
                while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';' || s[j] == '?' || s[j] == ' '))
                    params += s[j++];
                ASSERT_LT(j, s.size());
                csi(params, s[j]);
                i = j + 1;
            } else if (c == '\r') {
                column = 0, wrap_pending = false, ++i;
            } else if (c == '\b') {
                ASSERT_FALSE(wrap_pending) << "a backspace while waiting to wrap";
                column = std::max(0, column - 1), ++i;
            } else if (c == '\n') {
                ASSERT_LT(row, rows - 1) << "a line feed on the last row scrolls";
                ++row, ++i;
            } else {
                uint32_t cp = c;
                size_t n = 1;
                if (c >= 0xF0)
                    cp = c & 7, n = 4;
                else if (c >= 0xE0)
                    cp = c & 15, n = 3;
                else if (c >= 0xC0)
                    cp = c & 31, n = 2;
                for (size_t k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 63);
                put(cp);
                i += n;
            }
        }
    }
    void csi(const std::string& params, char final) {
        std::vector<int> p;
        std::string cur;
        bool question = !params.empty() && params[0] == '?';
        for (char ch : question ? params.substr(1) : params) {
            if (ch == ';')
                p.push_back(cur.empty() ? 0 : std::stoi(cur)), cur.clear();
            else if (ch != ' ')
                cur += ch;
        }
        p.push_back(cur.empty() ? 0 : std::stoi(cur));
        auto arg = [&](size_t k, int d) { return k < p.size() && p[k] != 0 ? p[k] : d; };
        switch (final) {
            case 'm':
                sgr(p);
                break;
            case 'H':
                row = arg(0, 1) - 1, column = arg(1, 1) - 1, wrap_pending = false;
                break;
            case 'C':
                column = std::min(columns - 1, column + arg(0, 1)), wrap_pending = false;
                break;
            case 'D':
                column = std::max(0, column - arg(0, 1)), wrap_pending = false;
                break;
            case 'J':
                ASSERT_EQ(p[0], 2);
                for (auto& cell : cells) cell = erased();
                break;
            case 'K':
                ASSERT_EQ(p[0], 0);
                ASSERT_FALSE(wrap_pending) << "an erase while waiting to wrap";
                for (int x = column; x < columns; ++x) cells[static_cast<size_t>(row * columns + x)] = erased();
                break;
            case 'X':
                ASSERT_FALSE(wrap_pending) << "an erase while waiting to wrap";
                for (int x = column; x < std::min(columns, column + arg(0, 1)); ++x)
                    cells[static_cast<size_t>(row * columns + x)] = erased();
                break;
            case 'h':
            case 'l':
                ASSERT_TRUE(question && p[0] == 25);
                cursor_visible = final == 'h';
                break;
            case 'q':
                break;
            default:
                ADD_FAILURE() << "unexpected CSI " << params << final;
        }
    }
    // An erased cell: a blank in the background in force, or with bce off
    // in the terminal's default one.
    Look erased() const { return Look{' ', Pen{-1, bce ? pen.bg : int16_t{-1}}}; }
    // Compares what a cell shows, ignoring what a blank does not show.
    Look at(int r, int c) const { return cells[static_cast<size_t>(r * columns + c)]; }
};

// A blank shows its background and reverse video (and, without colours,
// its underline); every other glyph shows all of its pen.
bool shows_same(const Look& seen, const Look& wanted, ColorDepth depth) {
    if (seen.glyph != wanted.glyph) return false;
    if (wanted.glyph != ' ') return seen.pen == wanted.pen;
    bool underline_shows = depth == ColorDepth::monochrome;
    return seen.pen.bg == wanted.pen.bg && seen.pen.reverse == wanted.pen.reverse &&
           (!underline_shows || seen.pen.underline == wanted.pen.underline);
}

// `notice_from`: the top row's cells from this column on hold the notice of
// a terminal smaller than the page.
void expect_terminal_shows(const Terminal& t, const Renderer& r, const Page& page, int rows = 25, int columns = 80,
                           int notice_from = 80) {
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < (y == 0 ? std::min(columns, notice_from) : columns); ++x) {
            Look wanted = host::look_of(r.settings, page.bytes[(y * 80 + x) * 2], page.bytes[(y * 80 + x) * 2 + 1]);
            ASSERT_TRUE(shows_same(t.at(y, x), wanted, r.settings.depth)) << "cell " << y << "," << x;
        }
}

TEST(Renderer, FirstUpdateClearsAndDrawsOnlyWhatIsNotBlank) {
    Renderer r = renderer(ColorDepth::ansi16);
    Page p;
    p.put(0, 0, 'A', 0x07);
    // The page's blanks are black: the screen is cleared in black, and the
    // A drawn light grey on it.
    EXPECT_EQ(host::render(r, p.frame()),
              "\x1b[m\x1b[H\x1b[40m\x1b[2J"
              "\x1b[37mA\x1b[?25l");
    EXPECT_EQ(host::render(r, p.frame()), "") << "nothing changed, nothing sent";
}

TEST(Renderer, SendsOnlyTheChangedCells) {
    Renderer r = renderer(ColorDepth::ansi16);
    Page p;
    host::render(r, p.frame());
    p.put(23, 23, 'N', 0x14);  // red on blue
    EXPECT_EQ(host::render(r, p.frame()), "\x1b[24;24H\x1b[31;44mN");
    p.put(23, 24, 'o', 0x14);
    EXPECT_EQ(host::render(r, p.frame()), "o") << "the cursor already stands there";
}

struct PaletteCase {
    ColorDepth depth;
    uint8_t attribute;
    const char* sgr;
};

TEST(Renderer, MapsThePcPaletteToTheTerminal) {
    // Each after a page of blanks in 7 on 0, whose black is in force.
    const PaletteCase cases[] = {
        {ColorDepth::ansi16, 0x16, "\x1b[33;44m"},                          // brown on blue: ANSI yellow on blue
        {ColorDepth::ansi16, 0x41, "\x1b[34;41m"},                          // blue on red
        {ColorDepth::ansi16, 0x3E, "\x1b[93;46m"},                          // yellow on cyan: a bright foreground
        {ColorDepth::ansi8, 0x0E, "\x1b[1;33m"},                            // bright as bold at eight colours
        {ColorDepth::ansi16, 0x87, "\x1b[5;37m"},                           // bit 7 blinks
        {ColorDepth::truecolor, 0x06, "\x1b[38;2;170;85;0m"},               // the PC's brown
        {ColorDepth::truecolor, 0x16, "\x1b[38;2;170;85;0;48;2;0;0;170m"},  // on the PC's blue
        {ColorDepth::monochrome, 0x01, "\x1b[4m"},                          // underline
        {ColorDepth::monochrome, 0x0F, "\x1b[1m"},                          // bright
        {ColorDepth::monochrome, 0x70, "\x1b[7m"},                          // reverse video
        {ColorDepth::monochrome, 0x89, "\x1b[1;4;5m"},                      // bright underline, blinking
    };
    for (const auto& c : cases) {
        Renderer r = renderer(c.depth);
        Page p;
        host::render(r, p.frame());
        p.put(0, 0, 'x', c.attribute);
        EXPECT_EQ(host::render(r, p.frame()), std::string(c.sgr) + "x")
            << "attribute " << int(c.attribute) << " depth " << int(c.depth);
    }
}

TEST(Renderer, MonochromeHidesInvisibleAttributes) {
    Renderer r = renderer(ColorDepth::monochrome);
    Page p;
    host::render(r, p.frame());
    for (uint8_t a : {0x00, 0x08, 0x80, 0x88}) {
        p.put(5, 5, 'x', a);
        EXPECT_EQ(host::render(r, p.frame()), "") << int(a);
    }
}

TEST(Renderer, DrawsPcGlyphs) {
    struct G {
        uint8_t code;
        const char* utf8;
        const char* ascii;
    } glyphs[] = {
        {1, "\u263a", "?"}, {127, "\u2302", "?"}, {0xB0, "\u2591", "?"}, {0xE1, "\u00df", "?"}, {'A', "A", "A"}};
    for (const auto& g : glyphs) {
        for (bool utf8 : {true, false}) {
            Renderer r = renderer(ColorDepth::ansi16, utf8);
            Page p;
            host::render(r, p.frame());
            p.put(0, 0, g.code, 7);
            // Light grey on the black in force.
            EXPECT_EQ(host::render(r, p.frame()), "\x1b[37m" + std::string(utf8 ? g.utf8 : g.ascii)) << int(g.code);
        }
    }
    Renderer r = renderer(ColorDepth::ansi16);
    Page p;
    p.put(0, 0, 0, 7);  // NUL: an empty glyph, the same as a blank
    EXPECT_EQ(host::render(r, p.frame()), "\x1b[m\x1b[H\x1b[40m\x1b[2J\x1b[?25l");
}

TEST(Renderer, ShowsAndHidesTheCursorAtItsCell) {
    Renderer r = renderer(ColorDepth::ansi16);
    Page p;
    host::render(r, p.frame());
    Frame f = p.frame(9, 41, true);
    EXPECT_EQ(host::render(r, f), "\x1b[10;42H\x1b[?25h");
    f.cursor_style = 4;
    EXPECT_EQ(host::render(r, f), "\x1b[4 q");
    f.cursor_visible = false;
    EXPECT_EQ(host::render(r, f), "\x1b[?25l");
    EXPECT_EQ(host::release_sequence(r), "\x1b[m\x1b[0 q\x1b[?25h");
    EXPECT_EQ(host::release_sequence(r, true), "\x1b[m\x1b[0 q\x1b[?25h") << "the page's black is in force";
    Renderer mono = renderer(ColorDepth::monochrome);
    host::render(mono, p.frame(9, 41, true));
    EXPECT_EQ(host::release_sequence(mono, true), "") << "without colours 7 on 0 is the terminal's own";
    p.put(0, 0, 'x', 0x1E);
    host::render(r, p.frame(9, 41, true));
    EXPECT_EQ(host::release_sequence(r, true), "\x1b[m") << "the cursor is the terminal's own already";
    EXPECT_EQ(host::release_sequence(renderer(ColorDepth::ansi16), true), "\x1b[m\x1b[?25h") << "before any update";
}

TEST(Renderer, KeepsWithinASmallTerminal) {
    Renderer r = renderer(ColorDepth::ansi16);
    r.rows = 10;
    r.columns = 40;
    Page p;
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 80; ++x)
            p.put(y, x, static_cast<uint8_t>('a' + (x + y) % 26), static_cast<uint8_t>(x % 128));
    Terminal t(10, 40);
    t.feed(host::render(r, p.frame(20, 70, true)));
    expect_terminal_shows(t, r, p, 10, 40, 40 - 26);  // " The screen needs 80 x 25 "
    // Enlarged: everything shows after the redraw, and the notice is gone.
    r.rows = 25;
    r.columns = 80;
    r.valid = false;
    Terminal big;
    big.feed(host::render(r, p.frame()));
    expect_terminal_shows(big, r, p);
}

// The erase capabilities of the terminals the renderer meets: xterm and
// tmux (all, with bce), a VT100 (to the end of the line and the screen, no
// bce), and one that erases nothing.
struct EraseCase {
    const char* what;
    bool display, line, characters, bce;
};
const EraseCase erase_cases[] = {
    {"xterm", true, true, true, true},
    {"vt100", true, true, false, false},
    {"no erase", false, false, false, false},
};

void set_erase(Renderer& r, Terminal& t, const EraseCase& e) {
    r.settings.erase_display = e.display;
    r.settings.erase_line = e.line;
    r.settings.erase_characters = e.characters;
    r.settings.bce = e.bce;
    t.bce = e.bce;
}

TEST(Renderer, AnySequenceOfChangesLeavesTheTerminalShowingThePage) {
    for (const EraseCase& e : erase_cases) {
        std::mt19937 random(5);
        for (ColorDepth depth :
             {ColorDepth::monochrome, ColorDepth::ansi8, ColorDepth::ansi16, ColorDepth::truecolor}) {
            Renderer r = renderer(depth);
            Terminal t;
            set_erase(r, t, e);
            Page p;
            for (int round = 0; round < 60; ++round) {
                int changes = static_cast<int>(random() % 40);
                for (int k = 0; k < changes; ++k) {
                    int at = static_cast<int>(random() % 2000);
                    // Now and then long runs of blanks, the stuff erases are made for.
                    int run = static_cast<int>(random() % 8 == 0 ? random() % 400 : random() % 12);
                    uint8_t attribute = static_cast<uint8_t>(random() % 4 == 0 ? 7 : random());
                    bool blanks = random() % 3 == 0;
                    for (int i = at; i < std::min(2000, at + run); ++i)
                        p.put(i / 80, i % 80, static_cast<uint8_t>(blanks || random() % 3 == 0 ? ' ' : random()),
                              attribute);
                }
                int row = static_cast<int>(random() % 25), column = static_cast<int>(random() % 80);
                t.feed(host::render(r, p.frame(row, column, true)));
                SCOPED_TRACE(e.what);
                expect_terminal_shows(t, r, p);
                ASSERT_EQ(t.row, row);
                ASSERT_EQ(t.column, column);
            }
        }
    }
}

// A page blank in one attribute but for `text` at row 10, column 1, and,
// with `framed`, a title on rows 1 and 25 that a whole-screen erase would
// have to draw again.
Page blank_page(uint8_t attribute, const char* text = "", bool framed = false) {
    Page p;
    for (int i = 0; i < 2000; ++i) p.put(i / 80, i % 80, ' ', attribute);
    for (int x = 0; text[x] != 0; ++x) p.put(9, x, static_cast<uint8_t>(text[x]), attribute);
    const char* title = "Colours of the four types of text";
    for (int x = 0; framed && title[x] != 0; ++x) {
        p.put(0, x, static_cast<uint8_t>(title[x]), attribute);
        p.put(24, x, static_cast<uint8_t>(title[x]), attribute);
    }
    return p;
}

struct EraseStreamCase {
    const char* what;
    bool bce;
    uint8_t attribute;  // of the blanks
    const char* bytes;
    ColorDepth depth = ColorDepth::ansi16;  // monochrome: 7 on 0 in the terminal's own colours
};

TEST(Renderer, AScreenBlankInOneColourIsOneEraseWhereTheTerminalCanErase) {
    // From a full screen of text, cleared in 15 on 0 (TAVCOLOR's exit), or
    // in 7 on 0: black too, or without colours the terminal's own colours.
    const EraseStreamCase cases[] = {
        {"bce, black background", true, 0x0F, "\x1b[40m\x1b[2J"},
        {"bce, 7 on 0", true, 0x07, "\x1b[40m\x1b[2J"},
        // Without colours the text's bold stays on: a blank does not show it.
        {"bce, default background", true, 0x07, "\x1b[2J", ColorDepth::monochrome},
        {"no bce, default background", false, 0x07, "\x1b[2J", ColorDepth::monochrome},
    };
    for (const auto& c : cases) {
        Renderer r = renderer(c.depth);
        Terminal t;
        set_erase(r, t, {c.what, true, true, true, c.bce});
        Page text;
        for (int i = 0; i < 2000; ++i) text.put(i / 80, i % 80, static_cast<uint8_t>('a' + i % 26), 0x1E);
        t.feed(host::render(r, text.frame()));
        Page blank = blank_page(c.attribute);
        std::string bytes = host::render(r, blank.frame());
        EXPECT_EQ(bytes, c.bytes) << c.what;
        t.feed(bytes);
        expect_terminal_shows(t, r, blank);
    }
    // Without bce a coloured background cannot be erased: 2000 blanks go
    // out as blanks, after an SGR that gives them the background.
    Renderer r = renderer(ColorDepth::ansi16);
    Terminal t;
    set_erase(r, t, {"no bce", true, true, true, false});
    host::render(r, blank_page(0x07, "x").frame());
    Page blank = blank_page(0x1F);
    std::string bytes = host::render(r, blank.frame());
    EXPECT_EQ(bytes.substr(0, 8), "\x1b[H\x1b[44m");
    EXPECT_EQ(bytes.size(), 8u + 2000u + 24u * 2u) << "every cell a blank, a \\r\\n before each row but the first";
    t.feed(bytes);
    expect_terminal_shows(t, r, blank);
}

TEST(Renderer, BlanksToTheEndOfALineAreErasedToTheEndOfTheLine) {
    // Row 10 held a text; now only its first two characters stay.
    const EraseStreamCase cases[] = {
        {"bce, black background", true, 0x0F, "\x1b[10;3H\x1b[K"},
        {"no bce, black background", false, 0x0F, "\x1b[10;3H                                      "},
        {"no bce, 7 on 0: black", false, 0x07, "\x1b[10;3H                                      "},
        {"no bce, default background", false, 0x07, "\x1b[10;3H\x1b[K", ColorDepth::monochrome},
    };
    for (const auto& c : cases) {
        Renderer r = renderer(c.depth);
        Terminal t;
        set_erase(r, t, {c.what, true, true, true, c.bce});
        t.feed(host::render(r, blank_page(c.attribute, "Enter the row (1-8) for    : Bright text", true).frame()));
        Page now = blank_page(c.attribute, "En", true);
        std::string bytes = host::render(r, now.frame());
        EXPECT_EQ(bytes, c.bytes) << c.what;
        t.feed(bytes);
        expect_terminal_shows(t, r, now);
    }
}

TEST(Renderer, ARunOfBlanksWithinALineIsErasedByCount) {
    // Columns 3-30 of a text of 40 turn blank; the rest stays.
    const char* before = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
    const char* after = "ab                            EFGHIJKLMN";
    const EraseStreamCase cases[] = {
        {"bce, erase characters", true, 0x0F, "\x1b[10;3H\x1b[28X"},
        {"no bce, black background: blanks", false, 0x0F, "\x1b[10;3H                            "},
    };
    for (const auto& c : cases) {
        Renderer r = renderer(ColorDepth::ansi16);
        Terminal t;
        set_erase(r, t, {c.what, true, true, true, c.bce});
        t.feed(host::render(r, blank_page(c.attribute, before, true).frame()));
        Page now = blank_page(c.attribute, after, true);
        std::string bytes = host::render(r, now.frame());
        EXPECT_EQ(bytes, c.bytes) << c.what;
        t.feed(bytes);
        expect_terminal_shows(t, r, now);
    }
    // A short run is cheaper as blanks than as an erase.
    Renderer r = renderer(ColorDepth::ansi16);
    host::render(r, blank_page(0x07, before, true).frame());
    EXPECT_EQ(host::render(r, blank_page(0x07, "ab  efghijklmnopqrstuvwxyzABCDEFGHIJKLMN", true).frame()),
              "\x1b[10;3H  ");
}

TEST(Renderer, AnEraseInColourStaysWithinThePageOnALargerTerminal) {
    // 100 x 30: the cells right of column 80 and below row 25 keep the
    // terminal's own background while the page turns blue.
    Renderer r = renderer(ColorDepth::ansi16);
    r.rows = 30;
    r.columns = 100;
    Terminal t(30, 100);
    t.feed(host::render(r, blank_page(0x07, "Enter the row (1-8)", true).frame()));
    for (uint8_t attribute : {uint8_t{0x1F}, uint8_t{0x07}, uint8_t{0x1F}}) {
        Page p = blank_page(attribute, "", true);
        t.feed(host::render(r, p.frame()));
        expect_terminal_shows(t, r, p);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 100; ++x)
                if (y >= 25 || x >= 80) {
                    ASSERT_EQ(t.at(y, x).pen.bg, -1) << "cell " << y << "," << x;
                }
    }
}

TEST(Renderer, ALineFeedOrAReverseIndexMovesInTheSameColumn) {
    Renderer r = renderer(ColorDepth::ansi16);
    Terminal t;
    Page p;
    p.put(4, 10, 'a', 7);
    t.feed(host::render(r, p.frame()));
    p.put(5, 11, 'b', 7);
    std::string bytes = host::render(r, p.frame());
    EXPECT_EQ(bytes, "\nb") << "below the cursor, which stands after the a";
    t.feed(bytes);
    p.put(5, 11, 'c', 7);
    EXPECT_EQ(host::render(r, p.frame()), "\bc") << "one to the left";
    t.feed("\bc");
    p.put(4, 12, 'd', 7);
    bytes = host::render(r, p.frame());
    EXPECT_EQ(bytes, "\x1bMd") << "a reverse index: one up in the same column";
    t.feed(bytes);
    expect_terminal_shows(t, r, p);
}

TEST(Renderer, TheCursorEndsAtItsCell) {
    Renderer r = renderer(ColorDepth::ansi16);
    Terminal t;
    Page p;
    p.put(24, 79, 'Z', 0x1E);  // the last cell: the terminal waits to wrap
    t.feed(host::render(r, p.frame(19, 0, false), true));
    EXPECT_EQ(t.row, 19);
    EXPECT_EQ(t.column, 0);
    EXPECT_FALSE(t.cursor_visible);
}

}  // namespace

namespace {

// The SGR parameters of `bytes`, each sequence's in turn.
std::vector<int> sgr_parameters(const std::string& bytes) {
    std::vector<int> out;
    for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 2)) {
        size_t end = bytes.find_first_not_of("0123456789;", at + 2);
        if (end == std::string::npos || bytes[end] != 'm') continue;
        std::string params = bytes.substr(at + 2, end - at - 2);
        if (params.empty()) out.push_back(0);
        for (size_t from = 0; from < params.size();) {
            size_t semi = params.find(';', from);
            if (semi == std::string::npos) semi = params.size();
            out.push_back(semi == from ? 0 : std::stoi(params.substr(from, semi - from)));
            from = semi + 1;
        }
    }
    return out;
}

// Pages of text and blanks in every attribute byte, 7 on 0 most of all.
Page random_page(std::mt19937& random) {
    Page p;
    for (int i = 0; i < 2000; ++i) {
        uint8_t attribute = static_cast<uint8_t>(random() % 3 == 0 ? random() : 0x07);
        p.put(i / 80, i % 80, static_cast<uint8_t>(random() % 2 == 0 ? ' ' : 'a' + random() % 26), attribute);
    }
    return p;
}

TEST(Renderer, OnATerminalWithColoursEveryCellCarriesItsColours) {
    // Light grey on black too: on a terminal whose own colours are black on
    // white, the page must not show in those.
    for (ColorDepth depth : {ColorDepth::ansi8, ColorDepth::ansi16, ColorDepth::palette256, ColorDepth::truecolor}) {
        for (const EraseCase& e : erase_cases) {
            std::mt19937 random(11);
            Renderer r = renderer(depth);
            Terminal t;
            set_erase(r, t, e);
            for (int round = 0; round < 4; ++round) {
                Page p = round == 0 ? Page{} : random_page(random);
                std::string bytes = host::render(r, p.frame());
                if (depth == ColorDepth::palette256) continue;  // the emulated terminal reads no 38;5
                t.feed(bytes);
                for (int y = 0; y < 25; ++y)
                    for (int x = 0; x < 80; ++x) {
                        const Look& l = t.at(y, x);
                        ASSERT_GE(l.pen.bg, 0) << e.what << " depth " << int(depth) << " cell " << y << "," << x;
                        if (l.glyph != ' ') {
                            ASSERT_GE(l.pen.fg, 0) << e.what << " cell " << y << "," << x;
                        }
                    }
            }
        }
    }
    // At 256 colours, 7 on 0 is the palette's light grey on its black.
    Renderer r = renderer(ColorDepth::palette256);
    Page p;
    p.put(0, 0, 'A', 0x07);
    EXPECT_EQ(host::render(r, p.frame()), "\x1b[m\x1b[H\x1b[48;5;16m\x1b[2J\x1b[38;5;248mA\x1b[?25l");
}

TEST(Renderer, ATerminalWithoutColoursGetsNoSgrItsEntryLacks) {
    // A VT100 takes 0, 1, 4, 5 and 7: no colours, and no switch-offs (22,
    // 24, 25, 27), which it would pass over, leaving the attribute on.
    struct Entry {
        const char* what;
        host::Attributes attributes;
        std::vector<int> allowed;
    } entries[] = {
        {"vt100", {true, true, true, true}, {0, 1, 4, 5, 7}},
        {"xterm-mono: no blink", {true, true, false, true}, {0, 1, 4, 7}},
    };
    for (const Entry& entry : entries) {
        std::mt19937 random(3);
        Renderer r = renderer(ColorDepth::monochrome);
        r.settings.attributes = entry.attributes;
        Terminal t;
        set_erase(r, t, erase_cases[1]);
        for (int round = 0; round < 20; ++round) {
            Page p = random_page(random);
            std::string bytes = host::render(r, p.frame());
            for (int v : sgr_parameters(bytes))
                ASSERT_NE(std::find(entry.allowed.begin(), entry.allowed.end(), v), entry.allowed.end())
                    << entry.what << ": SGR " << v;
            t.feed(bytes);
            expect_terminal_shows(t, r, p);
        }
    }
}

}  // namespace

namespace {

// The top row of terminal `t` from column `from` on, as text.
std::u32string top_row(const Terminal& t, int from = 0) {
    std::u32string s;
    for (int x = from; x < t.columns; ++x) s += static_cast<char32_t>(t.at(0, x).glyph);
    return s;
}

struct SizeCase {
    int rows, columns;
    const char32_t* notice;  // right-aligned on the top row; nullptr: none
};

TEST(Renderer, ATerminalSmallerThanThePageShowsWhatFitsAndTheSizeItNeeds) {
    const SizeCase cases[] = {
        {15, 60, U" The screen needs 80 \u00d7 25; this window is 60 \u00d7 15 "},
        {24, 80, U" The screen needs 80 \u00d7 25; this window is 80 \u00d7 24 "},
        {25, 79, U" The screen needs 80 \u00d7 25; this window is 79 \u00d7 25 "},
        {10, 30, U" The screen needs 80 \u00d7 25 "},
        {5, 12, U" 80 \u00d7 25 "},
        {2, 8, nullptr},  // nothing fits: the page alone
        {25, 80, nullptr},
        {30, 100, nullptr},
    };
    Page p = blank_page(0x07, "Press F1, F2, F3, or F4 to select the type of text to change.");
    for (int x = 0; x < 80; ++x) p.put(0, x, static_cast<uint8_t>('a' + x % 26), 0x1E);  // the top row drawn over
    for (const SizeCase& c : cases) {
        Renderer r = renderer(ColorDepth::ansi16);
        r.rows = c.rows;
        r.columns = c.columns;
        Terminal t(c.rows, c.columns);
        t.feed(host::render(r, p.frame(9, 3, true)));
        std::u32string notice = c.notice != nullptr ? c.notice : U"";
        int from = std::min(c.columns, 80) - static_cast<int>(notice.size());
        EXPECT_EQ(top_row(t, from).substr(0, notice.size()), notice) << c.rows << " x " << c.columns;
        if (!notice.empty()) {
            EXPECT_EQ(t.at(0, from + 1).pen, (Pen{0, 7})) << "black on light grey";
        }
        // Everything else of the page that fits shows as it is.
        for (int y = 0; y < std::min(25, c.rows); ++y)
            for (int x = 0; x < std::min(80, c.columns); ++x) {
                if (y == 0 && x >= from) continue;
                Look wanted = host::look_of(r.settings, p.bytes[(y * 80 + x) * 2], p.bytes[(y * 80 + x) * 2 + 1]);
                ASSERT_TRUE(shows_same(t.at(y, x), wanted, r.settings.depth))
                    << c.rows << " x " << c.columns << ", cell " << y << "," << x;
            }
        EXPECT_EQ(t.row, std::min(9, c.rows - 1)) << "the cursor at its cell, or as near as fits";
    }
}

TEST(Renderer, TheSizeNoticeWithoutUtf8IsAscii) {
    Renderer r = renderer(ColorDepth::ansi16, false);
    r.rows = 15;
    r.columns = 60;
    Terminal small(15, 60);
    small.feed(host::render(r, Page{}.frame()));
    EXPECT_EQ(top_row(small, 10), U" The screen needs 80 x 25; this window is 60 x 15 ");
}

TEST(Renderer, TheSizeNoticeHidesNothingOnTheTopRowWhereItCan) {
    // Text in columns 1-17 of the top row; 23 blanks after it at 40 columns.
    Page p = blank_page(0x07);
    const char* title = "Key probe: colour";
    for (int x = 0; title[x] != 0; ++x) p.put(0, x, static_cast<uint8_t>(title[x]), 0x07);
    Renderer r = renderer(ColorDepth::ansi16);
    r.rows = 10;
    r.columns = 40;
    Terminal t(10, 40);
    t.feed(host::render(r, p.frame()));
    EXPECT_EQ(top_row(t), U"Key probe: colour         Needs 80 \u00d7 25 ");
    // At 20 columns nothing fits beside it: the notice goes over it.
    r.columns = 20;
    r.valid = false;
    Terminal narrow(10, 20);
    narrow.feed(host::render(r, p.frame()));
    EXPECT_EQ(top_row(narrow), U"Key p Needs 80 \u00d7 25 ");
}

}  // namespace
