// The terminal key decoder on any byte stream, in reads of any size at any
// times: it never crashes, keeps at most one short incomplete sequence,
// makes at most one key stroke per byte and never the empty word, and has
// decided everything once the escape delay has run out. The keys do not
// depend on where the reads split the stream, as long as the bytes come
// within the escape delay.
//
// And on a stream built of pieces: keys, terminal strings (OSC, DCS, APC,
// PM, SOS with any body and any terminator) and control sequences that name
// no key, of any length, split into reads anywhere: exactly the keys come
// out, in order; no byte of a string or of an unknown sequence is a key.
// The pieces take the 8-bit forms of the controls too (CSI, SS3, the
// string introducers and ST): bytes without UTF-8, the characters
// U+0080-U+009F in it.
//
// Mouse reports (SGR form, any button, cell and final, well formed or not,
// and xterm's older form, its cells past 95 in UTF-8 where the characters
// are) are no key whether the program asked for them or not; asked for,
// the clicks they make do not depend on the reads either, each takes two
// reports, and none lies beyond a row or column byte.
//
// Input: a flag byte (bit 0: UTF-8, else Latin-1; bit 1: the terminal's own
// sequences are known; bit 2: the rest builds pieces; bit 3: mouse reports
// were asked for), then either reads,
// each a control byte (bits 0-5: its length; bits 6-7: the time since the
// read before) and its bytes, or the choices that build the pieces.
#include <stdint.h>
#include <stdlib.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/host/key_decoder.h"

namespace {

using host::longest_key_sequence;

// Longer than any key sequence a terminal sends, shorter than a runaway.
constexpr size_t pending_limit = 72;

struct Read {
    std::string bytes;
    int64_t after_ms;
};

host::KeyDecoder decoder_for(uint8_t flags) {
    host::KeyDecoder d;
    d.utf8 = (flags & 1) != 0;
    d.mouse = (flags & 8) != 0;
    if (flags & 2) {
        // What a terminfo entry supplies: some sequences that are prefixes
        // of the common forms, some that are not.
        d.sequences = {{"\x1bOP", 0x3B00},    {"\x1b[11~", 0x3B00},  {"\x1b[[A", 0x3B00}, {"\x1b[Z", 0x0F00},
                       {"\x1b[1;2P", 0x5400}, {"\x1b[99~x", 0x4400}, {"\x7f", 0x0E08}};
    }
    return d;
}

// The shortest report, xterm's older ESC [ M b x y, twice for a click.
constexpr size_t shortest_click = 2 * 6;

void check(const host::KeyDecoder& d, const std::deque<uint16_t>& out, size_t fed) {
    if (d.pending.size() > pending_limit) abort();
    if (out.size() > fed) abort();
    if (!d.mouse && !d.clicks.empty()) abort();
    if (d.clicks.size() > fed / shortest_click) abort();
    for (const auto& [row, column] : d.clicks)
        if (row == 255 || column == 255) abort();
    for (uint16_t k : out)
        if (k == 0) abort();
}

struct Decoded {
    std::vector<uint16_t> keys;
    std::deque<std::pair<uint8_t, uint8_t>> clicks;
    bool operator==(const Decoded&) const = default;
};

Decoded decode_all(host::KeyDecoder d, const std::vector<Read>& reads, bool same_time) {
    std::deque<uint16_t> out;
    int64_t now = 1000000;
    size_t fed = 0;
    for (const Read& r : reads) {
        if (!same_time) now += r.after_ms;
        host::decode_keys(d, r.bytes, now, out);
        fed += r.bytes.size();
        check(d, out, fed);
        int64_t deadline = host::key_deadline(d);
        if (deadline >= 0 && deadline > now + d.escape_delay_ms) abort();
    }
    host::expire_keys(d, now + d.escape_delay_ms, out);
    check(d, out, fed);
    if (!d.pending.empty() || host::key_deadline(d) != -1) abort();
    return {{out.begin(), out.end()}, d.clicks};
}

// ---------------------------------------------------------------- pieces

// The next choice of the input; 0 once it is used up.
struct Choices {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t next() { return at < size ? data[at++] : 0; }
    bool left() const { return at < size; }
};

struct KeyPiece {
    const char* utf8;
    const char* latin1;  // nullptr: the same bytes
    uint16_t key;
    bool waits;  // it begins a longer sequence: only the escape delay after it decides it
};

const KeyPiece key_pieces[] = {
    {"q", nullptr, 0x1071, false},
    {"A", nullptr, 0x1E41, false},
    {"1", nullptr, 0x0231, false},
    {" ", nullptr, 0x3920, false},
    {"\r", nullptr, 0x1C0D, false},
    {"\x01", nullptr, 0x1E01, false},
    {"\x7f", nullptr, 0x0E08, false},
    {"\\", nullptr, 0x2B5C, false},
    {"\xc3\xa9", "\xe9", 0x0082, false},
    {"\x1bOP", nullptr, 0x3B00, false},
    {"\x1b[15~", nullptr, 0x3F00, false},
    {"\x1b[A", nullptr, 0x4800, false},
    {"\x1b[1;5D", nullptr, 0x7300, false},
    {"\x1b[Z", nullptr, 0x0F00, false},
    {"\x1b[[A", nullptr, 0x3B00, false},
    {"\x1bO2P", nullptr, 0x5400, false},
    {"\x1b[97;5u", nullptr, 0x1E01, false},
    {"\x1bOs", nullptr, 0x5133, false},
    {"\x1b"
     "a",
     nullptr, 0x1E00, false},
    {"\x1b"
     "1",
     nullptr, 0x7800, false},
    {"\x1b", nullptr, 0x011B, true},
    {"\x1b[", nullptr, 0x1A00, true},
    {"\x1bO", nullptr, 0x1800, true},
    {"\x1b]", nullptr, 0x1B00, true},
    {"\x1bP", nullptr, 0x1900, true},
    {"\x1b[11$", nullptr, 0x5400, true},
    // The 8-bit forms where the characters are not UTF-8 (octal: \233 is
    // CSI, \217 SS3).
    {"\x1b[B", "\233B", 0x5000, false},
    {"\x1b[21~", "\23321~", 0x4400, false},
    {"\x1bOQ", "\217Q", 0x3C00, false},
    {"\x1b[1;5C", "\2331;5C", 0x7400, false},
};

// SS3 final bytes that name no key.
constexpr char unknown_ss3_finals[] = "GIJKLNTUVWYZabcdefghiz !\"#%&'()*+,-./:;<=>?@[\\]^_`{|}~$";

constexpr char bel = 0x07, can = 0x18, sub = 0x1A, esc = 0x1B;

struct Stream {
    std::string bytes;
    std::vector<size_t> gaps;  // offsets before which the escape delay passes
    std::vector<uint16_t> keys;
    bool string_open = false;  // a string waits for its terminator: an Esc of the next piece
};

// Appends a piece; a string left open is closed first unless the piece
// begins with the Esc that ends it.
void append(Stream& s, const std::string& piece) {
    if (s.string_open && (piece.size() < 2 || piece[0] != esc || piece[1] == '\\')) s.bytes += bel;
    s.string_open = false;
    s.bytes += piece;
}

// Without UTF-8 a C1 byte (80h-9Fh) is a control: it ends a string.
bool is_c1(char b) {
    return static_cast<uint8_t>(b) >= 0x80 && static_cast<uint8_t>(b) <= 0x9F;
}

// Whether the piece takes an 8-bit control, by choice.
bool eight_bit(Choices& c) {
    return c.next() % 2 == 1;
}

// The 8-bit control `code`: the byte without UTF-8, the character of that
// code in it.
std::string control8(char code, bool utf8) {
    return utf8 ? std::string{'\xc2', code} : std::string(1, code);
}

std::string string_piece(Choices& c, bool utf8, bool& open) {
    unsigned kind = c.next() % 5;
    std::string p = eight_bit(c) ? control8("\x9d\x90\x9f\x9e\x98"[kind], utf8) : std::string{esc, "]P_^X"[kind]};
    size_t length = c.next();
    for (size_t i = 0; i < length; ++i) {
        char b = static_cast<char>(c.next());
        // C2h in UTF-8 could begin an 8-bit control, which ends the string.
        if (b == bel || b == can || b == sub || b == esc || (utf8 ? b == '\xc2' : is_c1(b))) b = 'x';
        p += b;
    }
    const std::string terminators[] = {"\x07", "\x1b\\", "\x18", "\x1a", control8('\x9c', utf8)};
    unsigned t = c.next() % 6;
    open = t == 5;
    if (!open) p += terminators[t];
    return p;
}

std::string unknown_csi(Choices& c, bool utf8) {
    std::string p = eight_bit(c) ? control8('\x9b', utf8) : "\x1b[";
    unsigned form = c.next() % 3;
    if (form == 0) p += "<=>?"[c.next() % 4];
    size_t length = form == 2 ? longest_key_sequence + c.next() : c.next() % 16;
    for (size_t i = 0; i < length; ++i) p += static_cast<char>(0x30 + c.next() % 16);
    if (form == 1) {
        size_t n = 1 + c.next() % 3;
        for (size_t i = 0; i < n; ++i) p += static_cast<char>(0x20 + c.next() % 16);
    }
    char final = static_cast<char>(0x40 + c.next() % 63);
    if (form == 2 && final == '[') final = 'm';
    return p + final;
}

std::string unknown_ss3(Choices& c, bool utf8) {
    std::string p = eight_bit(c) ? control8('\x8f', utf8) : "\x1bO";
    bool long_form = c.next() % 2 == 1;
    size_t length = long_form ? longest_key_sequence + c.next() : c.next() % 6;
    for (size_t i = 0; i < length; ++i) p += static_cast<char>('0' + c.next() % 10);
    if (long_form) {
        char final = static_cast<char>(0x20 + c.next() % 95);
        return p + (final >= '0' && final <= '9' ? 'z' : final);
    }
    return p + unknown_ss3_finals[c.next() % (sizeof unknown_ss3_finals - 1)];
}

// One character of xterm's older report: 32 plus `value`, past 7Fh a
// character of two bytes where the characters are UTF-8.
std::string old_mouse_character(unsigned value, bool utf8) {
    unsigned code = 32 + value;
    if (!utf8 || code < 0x80) return std::string(1, static_cast<char>(code));
    return std::string{static_cast<char>(0xC0 | code >> 6), static_cast<char>(0x80 | (code & 0x3F))};
}

// An SGR mouse report, or one broken in its numbers or its final byte; or
// one in xterm's older form.
std::string mouse_report(Choices& c, bool utf8) {
    if (c.next() % 3 == 0) {
        std::string p = (eight_bit(c) ? control8('\x9b', utf8) : "\x1b[") + "M";
        // Without UTF-8 a byte is one character, whatever it is: 32 + 223 at most.
        for (int i = 0; i < 3; ++i) p += old_mouse_character(c.next() % (utf8 ? 256 : 224), utf8);
        return p;
    }
    std::string p = (eight_bit(c) ? control8('\x9b', utf8) : "\x1b[") + "<";
    p += std::to_string(c.next()) + ";" + std::to_string(c.next() * 3) + ";" + std::to_string(c.next() * 2);
    if (c.next() % 4 == 0) p += ";";
    return p + "MmMx"[c.next() % 4];
}

Stream build_stream(Choices& c, bool utf8) {
    Stream s;
    const KeyPiece* last = nullptr;  // the piece before, when it was a key
    while (c.left()) {
        unsigned kind = c.next() % 5;
        std::string piece;
        const KeyPiece* key = nullptr;
        bool open = false;
        if (kind == 0) {
            key = &key_pieces[c.next() % (sizeof key_pieces / sizeof key_pieces[0])];
            piece = utf8 || key->latin1 == nullptr ? key->utf8 : key->latin1;
        } else if (kind == 1) {
            piece = string_piece(c, utf8, open);
        } else if (kind == 2) {
            piece = unknown_csi(c, utf8);
        } else if (kind == 3) {
            piece = unknown_ss3(c, utf8);
        } else {
            piece = mouse_report(c, utf8);
        }
        // A lone Esc is decided at once by an Esc after it; all else that
        // waits needs the delay.
        if (last != nullptr && last->waits && !(last->key == 0x011B && piece[0] == esc))
            s.gaps.push_back(s.bytes.size());
        append(s, piece);
        s.string_open = open;
        if (key != nullptr) s.keys.push_back(key->key);
        last = key;
    }
    // A string left open at the end needs something after its introducer.
    if (s.string_open && s.bytes.size() >= 2 && s.bytes[s.bytes.size() - 2] == esc) s.bytes += bel;
    return s;
}

// Feeds the stream in reads of pseudo-random lengths, all at one moment
// but for the escape delay at each gap, and checks the keys.
void check_pieces(const uint8_t* data, size_t size, bool utf8) {
    Choices c{data, size};
    Stream s = build_stream(c, utf8);
    host::KeyDecoder d;
    d.utf8 = utf8;
    d.mouse = (size & 1) != 0;
    std::deque<uint16_t> out;
    int64_t now = 1000000;
    uint32_t random = 2463534242u ^ static_cast<uint32_t>(size);
    size_t gap = 0;
    for (size_t at = 0; at < s.bytes.size();) {
        random ^= random << 13, random ^= random >> 17, random ^= random << 5;
        size_t length = 1 + random % 40;
        if (gap < s.gaps.size() && at == s.gaps[gap]) {
            now += d.escape_delay_ms;
            ++gap;
        }
        if (gap < s.gaps.size() && at + length > s.gaps[gap]) length = s.gaps[gap] - at;
        if (length > s.bytes.size() - at) length = s.bytes.size() - at;
        host::decode_keys(d, std::string_view(s.bytes).substr(at, length), now, out);
        at += length;
    }
    host::expire_keys(d, now + d.escape_delay_ms, out);
    if (!d.pending.empty()) abort();
    if (std::vector<uint16_t>(out.begin(), out.end()) != s.keys) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    if (data[0] & 4) {
        check_pieces(data + 1, size - 1, (data[0] & 1) != 0);
        return 0;
    }
    const host::KeyDecoder d = decoder_for(data[0]);
    host::KeyDecoder without_mouse = d;
    without_mouse.mouse = false;
    std::vector<Read> reads;
    std::string all;
    for (size_t at = 1; at < size;) {
        uint8_t control = data[at++];
        size_t length = control & 63;
        if (length > size - at) length = size - at;
        const int64_t gaps[] = {0, 1, d.escape_delay_ms - 1, d.escape_delay_ms};
        reads.push_back({std::string(reinterpret_cast<const char*>(data + at), length), gaps[control >> 6]});
        all.append(reinterpret_cast<const char*>(data + at), length);
        at += length;
    }
    decode_all(d, reads, false);
    // The same bytes in one read and in these reads, all at one moment.
    Decoded split = decode_all(d, reads, true);
    Decoded whole = decode_all(d, {{all, 0}}, true);
    if (!(split == whole)) abort();
    // Mouse reports asked for or not, the keys are the same.
    if (decode_all(without_mouse, reads, true).keys != split.keys) abort();
    return 0;
}
