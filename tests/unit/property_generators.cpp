/*
 * Builds the random inputs of a property run and prints them for failure reports. generated_inputs
 * fills a file with random bytes, often lays a colour table and a trigger key field over them,
 * then draws the clock and, except for TAVFRESH, a key script that becomes either redirected input
 * or key words. Everything comes from the one Rng passed in, so the same seed gives the same
 * inputs, and adding, removing or reordering a draw changes what an old seed produces.
 */
#include "property_generators.h"

#include <cstdio>
#include <sstream>
#include <string_view>

namespace property {
namespace {

// Field texts that a damaged or hand-edited table may hold.
std::string generated_field(Rng& rng, bool first) {
    static const char pieces[] = "0123456789 \t\r\n+-.";
    char text[4] = {0, 0, 0, 0};
    // Only the first field can draw 8, which leads to the default case.
    switch (rng.below(first ? 9 : 8)) {
        case 0:
            std::snprintf(text, sizeof text, "%03d", rng.below(16));
            break;
        case 1:
            std::snprintf(text, sizeof text, "%03d", rng.below(8));
            break;
        case 2:
            std::snprintf(text, sizeof text, "%03d", rng.below(1000));
            break;
        case 3:  // a number among blanks, signs and points
            // The - 1 keeps the terminating NUL of pieces out of the draw.
            for (int i = 0; i < 3; ++i) text[i] = pieces[rng.below(sizeof pieces - 1)];
            break;
        case 4:  // NUL bytes among digits
            for (int i = 0; i < 3; ++i) text[i] = rng.chance(50) ? 0 : static_cast<char>('0' + rng.below(10));
            break;
        case 5:
            for (int i = 0; i < 3; ++i) text[i] = static_cast<char>(rng.byte());
            break;
        case 6: {
            static const char* const forms[] = {" 7 ", "7  ", "  7", "0 5", "-05", "+12", "- 1",   "1.5", ".5 ",
                                                "9.9", "0.4", "7..", "--1", "+-3", "   ", "\t1\n", "1e2", "0x1"};
            std::string_view f = forms[rng.below(sizeof forms / sizeof forms[0])];
            // Copies exactly three characters, so every form must have at least three.
            for (int i = 0; i < 3; ++i) text[i] = f[static_cast<size_t>(i)];
            break;
        }
        case 7:
            // Gives 0 to 127, for example 5 * 16 + 14 = 94, written as 094.
            std::snprintf(text, sizeof text, "%03d", rng.below(8) * 16 + rng.below(16));
            break;
        default: {  // the Bright foreground around the limit of a set table
            static const char* const limits[] = {"100", "090", "091", "999", " 91", "90 ", "89.", "90.5"};
            std::string_view f = limits[rng.below(sizeof limits / sizeof limits[0])];
            // A longer text is cut to the field: 90.5 becomes "90.".
            for (int i = 0; i < 3; ++i) text[i] = f[static_cast<size_t>(i)];
        }
    }
    // The explicit length keeps NUL bytes inside the field, so every field is three bytes and the
    // twelve stay aligned in the table.
    return std::string(text, 3);
}

// Five bytes: an arbitrary first one, then four that hold a key name padded with blanks, a pick of
// special bytes, or anything at all. The empty name leaves all four blank.
std::vector<uint8_t> generated_trigger_field(Rng& rng) {
    std::vector<uint8_t> field(5, ' ');
    field[0] = rng.byte();
    static const char* const names[] = {"A", "Q", "0", "9", "D", "F1", "F10", "F5", "", "F 1", " A"};
    static const uint8_t odd[] = {0, 7, 9, 10, 11, 12, 13, 28, 29, 30, 31, ' ', 'A', 0xFF, 0xB0, 8, 27};
    switch (rng.below(3)) {
        case 0: {
            std::string_view n = names[rng.below(sizeof names / sizeof names[0])];
            for (size_t i = 0; i < n.size(); ++i) field[1 + i] = static_cast<uint8_t>(n[i]);
            break;
        }
        case 1:
            for (int i = 1; i < 5; ++i) field[static_cast<size_t>(i)] = odd[rng.below(sizeof odd)];
            break;
        default:
            for (int i = 1; i < 5; ++i) field[static_cast<size_t>(i)] = rng.byte();
    }
    return field;
}

// Key words as the keyboard BIOS leaves them: scan code high, character low.
uint16_t generated_key(Rng& rng) {
    auto word = [](int scan, int character) { return static_cast<uint16_t>(scan << 8 | character); };
    // One draw is tested against rising limits, so a kind's share is the gap to the limit before
    // it: the digits 1 to 8 get 34 - 20 = 14 percent.
    int pick = rng.below(100);
    if (pick < 16) return word(59 + rng.below(4), 0);                  // F1-F4
    if (pick < 20) return word(63 + rng.below(6), 0);                  // F5-F10
    // Scan code and digit are drawn separately and need not belong to the same key.
    if (pick < 34) return word(2 + rng.below(8), '1' + rng.below(8));  // 1-8
    if (pick < 36) return word(rng.below(128), rng.chance(50) ? '0' : '9');
    if (pick < 52) return word(rng.below(128), (rng.chance(50) ? 'a' : 'A') + rng.below(16));  // a-p
    if (pick < 56) return word(rng.below(128), (rng.chance(50) ? 'q' : 'Q') + rng.below(10));  // q-z
    if (pick < 59) return word(0x13, rng.chance(50) ? 'r' : 'R');
    if (pick < 62) return word(0x01, 27);              // Esc
    if (pick < 72) return word(rng.below(256), 0);     // any extended key
    if (pick < 76) return word(rng.below(256), 0xE0);  // enhanced keyboard forms
    if (pick < 79) return 0;                           // Ctrl+Break
    return static_cast<uint16_t>(rng.engine());        // any word at all
}

std::string hex_of(const std::vector<uint8_t>& bytes) {
    std::string s;
    char h[4];
    // The comma joins both steps into one loop body; h has room for two digits and the NUL.
    for (uint8_t b : bytes) std::snprintf(h, sizeof h, "%02X", b), s += h;
    return s;
}

}  // namespace

Inputs generated_inputs(Rng& rng, Program program) {
    Inputs in{};
    in.program = program;
    in.display = static_cast<Display>(rng.below(3));
    in.file_exists = !rng.chance(5);
    if (in.file_exists) {
        // Lengths run from 0 to 200, so a file may end before or inside the fields laid over it.
        in.file.resize(static_cast<size_t>(rng.below(201)));
        for (uint8_t& b : in.file) b = rng.byte();
        // Stops at the end of the file and never lengthens it: in a file of 60 bytes only the
        // first 13 bytes of the table, offsets 47 to 59, are laid down.
        auto overlay = [&](size_t offset, const std::vector<uint8_t>& bytes) {
            for (size_t i = 0; i < bytes.size() && offset + i < in.file.size(); ++i) in.file[offset + i] = bytes[i];
        };
        if (rng.chance(70)) {
            std::string table;
            // Twelve fields of three bytes fill offsets 47 to 82.
            for (int k = 0; k < 12; ++k) table += generated_field(rng, k == 0);
            overlay(47, std::vector<uint8_t>(table.begin(), table.end()));
        }
        if (rng.chance(60)) overlay(18, generated_trigger_field(rng));
    }
    // A day has 8640000 hundredths. One run in ten starts within the last four seconds, so that
    // midnight can pass during the run; a draw of 0 gives 8640000 itself, which set_up wraps to 0.
    in.clock =
        rng.chance(10) ? 8640000 - static_cast<uint32_t>(rng.below(400)) : static_cast<uint32_t>(rng.below(8640000));
    // At least 1, so the clock always has a step to move by.
    in.clock_step = 1 + static_cast<uint32_t>(rng.below(150));
    in.interpreter = rng.chance(50);
    // TAVFRESH reads no keys, so its key lists stay empty and its input is not redirected.
    if (program == Program::tavfresh) return in;

    std::vector<uint16_t> keys(static_cast<size_t>(rng.below(40)));
    for (uint16_t& k : keys) k = generated_key(rng);
    in.redirected = rng.chance(20);
    if (in.redirected) {
        // One byte a key; the program ends when the input does.
        for (uint16_t k : keys) in.stdin_data.push_back(static_cast<char>(k & 0xFF));
        // Half of the scripts get a proper ending; the others may run dry, which run_once accepts
        // only for redirected input.
        if (rng.chance(50)) in.stdin_data += program == Program::tavcolor ? "\x1b\x1b" : "q";
        return in;
    }
    // Enough keys to end: two Esc leave any dialogue and then the editor;
    // a letter is always a trigger key.
    if (program == Program::tavcolor) {
        keys.push_back(0x011B);
        keys.push_back(0x011B);
    } else {
        keys.push_back(0x1071);
    }
    // The + 1 lets the whole script be typed ahead. The split keeps the order, so the closing keys
    // still come last.
    size_t ahead = rng.chance(30) ? static_cast<size_t>(rng.below(static_cast<int>(keys.size()) + 1)) : 0;
    in.typed_ahead.assign(keys.begin(), keys.begin() + static_cast<long>(ahead));
    in.typed_later.assign(keys.begin() + static_cast<long>(ahead), keys.end());
    return in;
}

std::string describe(const Inputs& in) {
    std::ostringstream s;
    s << setup_of(in.program).name << " on display " << static_cast<int>(in.display) << ", file "
      << (in.file_exists ? hex_of(in.file) : "missing") << ", clock " << in.clock << "+" << in.clock_step;
    if (in.redirected)
        s << ", standard input " << hex_of(std::vector<uint8_t>(in.stdin_data.begin(), in.stdin_data.end()));
    s << ", keys ahead";
    // std::hex stays in force on the stream, so decimal numbers have to be written before this
    // point, as the clock is.
    for (uint16_t w : in.typed_ahead) s << " " << std::hex << w;
    s << ", keys later";
    for (uint16_t w : in.typed_later) s << " " << std::hex << w;
    s << ", interpreter " << in.interpreter;
    return s.str();
}

}  // namespace property
