#include "platform/host/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::KeyDecoder;

// Feeds `chunks` one read at a time, 1 ms apart, then lets the escape
// delay run out.
std::vector<uint16_t> decode(const std::vector<std::string>& chunks, KeyDecoder d = {}) {
    std::deque<uint16_t> out;
    // The clock is a made-up number of milliseconds. Only differences count, so no test sleeps or
    // depends on the machine's speed.
    int64_t t = 1000;
    for (const auto& c : chunks) host::decode_keys(d, c, t++, out);
    // By now t is 1 ms past the last read, so adding the whole delay lands beyond the deadline.
    // With the default of 25 ms, a lone Esc read at 1000 is due at 1025 and this call comes at
    // 1026.
    host::expire_keys(d, t + d.escape_delay_ms, out);
    return {out.begin(), out.end()};
}

struct Case {
    const char* what;
    // One string is one read. Where a sequence is cut between strings, the decoder has to carry
    // the first part over to the next call.
    std::vector<std::string> chunks;
    std::vector<uint16_t> keys;
};

// A literal is broken after \x1b where a hexadecimal digit follows, since "\x1ba" would be read as
// one longer escape. The modifier number in a sequence is 1 plus 1 for Shift, 2 for Alt and 4 for
// Ctrl. In "\x1b[15;8~" the 8 thus means all three with F5, and as Alt wins the result is Alt+F5,
// 0x6C00.
const Case cases[] = {
    // Function keys in every form terminals send them.
    {"F1-F4 as SS3", {"\x1bOP\x1bOQ\x1bOR\x1bOS"}, {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
    {"F1-F5 as CSI 11-15 ~", {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~"}, {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00}},
    {"F6-F10 as CSI 17-21 ~", {"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"}, {0x4000, 0x4100, 0x4200, 0x4300, 0x4400}},
    {"F11 and F12", {"\x1b[23~\x1b[24~"}, {0x8500, 0x8600}},
    {"Linux console F1-F5", {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"}, {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00}},
    {"Shift, Ctrl, Alt with F1 (CSI 1;m P)", {"\x1b[1;2P\x1b[1;5P\x1b[1;3P"}, {0x5400, 0x5E00, 0x6800}},
    {"Shift, Ctrl, Alt with F10", {"\x1b[21;2~\x1b[21;5~\x1b[21;3~"}, {0x5D00, 0x6700, 0x7100}},
    {"Alt outranks Ctrl and Shift", {"\x1b[15;8~"}, {0x6C00}},
    {"Shift+F12 and Alt+F11", {"\x1b[24;2~\x1b[23;3~"}, {0x8800, 0x8B00}},
    {"SS3 with a modifier", {"\x1bO2P"}, {0x5400}},
    {"rxvt's Shift and Ctrl forms", {"\x1b[11$\x1b[11^"}, {0x5400, 0x5E00}},
    // Cursor and editing keys, both cursor key modes.
    {"arrows", {"\x1b[A\x1b[B\x1b[C\x1b[D\x1bOA\x1bOD"}, {0x4800, 0x5000, 0x4D00, 0x4B00, 0x4800, 0x4B00}},
    {"Home End as letters", {"\x1b[H\x1b[F\x1bOH\x1bOF"}, {0x4700, 0x4F00, 0x4700, 0x4F00}},
    {"Home Ins Del End PgUp PgDn as numbers",
     {"\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~"},
     {0x4700, 0x5200, 0x5300, 0x4F00, 0x4900, 0x5100}},
    {"Ctrl and Alt with arrows", {"\x1b[1;5D\x1b[1;3A\x1b[5;5~"}, {0x7300, 0x9800, 0x8400}},
    {"Shift with an arrow is the arrow", {"\x1b[1;2C"}, {0x4D00}},
    {"Shift+Tab", {"\x1b[Z"}, {0x0F00}},
    {"keypad digits in application mode", {"\x1bOs\x1bOp\x1bOM"}, {0x5133, 0x5230, 0xE00D}},
    // Characters.
    {"letters and digits with their scan codes", {"qA1 "}, {0x1071, 0x1E41, 0x0231, 0x3920}},
    {"Ctrl with letters gives 1-26", {"\x01\x1a"}, {0x1E01, 0x2C1A}},
    {"Backspace as DEL or ^H, Enter, Tab", {"\x7f\x08\r\t"}, {0x0E08, 0x0E08, 0x1C0D, 0x0F09}},
    {"Alt with a letter and a digit",
     {"\x1b"
      "a",
      "\x1bQ",
      "\x1b"
      "1",
      "\x1b"
      "0"},
     {0x1E00, 0x1000, 0x7800, 0x8100}},
    {"Alt with punctuation", {"\x1b-", "\x1b="}, {0x8200, 0x8300}},
    {"UTF-8 is taken to the PC character", {"\xc3\xa9\xe2\x96\x91"}, {0x0082, 0x00B0}},
    {"a character the PC has not is dropped",
     {"\xe2\x82\xac"
      "a"},
     {0x1E61}},
    // Esc on its own and its neighbours.
    {"Esc alone after the delay", {"\x1b"}, {0x011B}},
    {"Esc at the end of a read of keys", {"ab\x1b"}, {0x1E61, 0x3062, 0x011B}},
    {"Alt+[ and Alt+O are decided by the delay", {"\x1b["}, {0x1A00}},
    {"Alt+O", {"\x1bO"}, {0x1800}},
    {"two Esc keys", {"\x1b\x1b"}, {0x011B, 0x011B}},
    {"Esc, then an arrow in the same read", {"\x1b\x1b[A"}, {0x011B, 0x4800}},
    {"Esc, then F1 in the same read", {"\x1b\x1bOP"}, {0x011B, 0x3B00}},
    {"Esc, then Esc and F1", {"\x1b\x1b\x1bOP"}, {0x011B, 0x011B, 0x3B00}},
    {"Esc then Alt with a letter",
     {"\x1b\x1b"
      "a"},
     {0x011B, 0x1E00}},
    // Sequences split across reads.
    {"F1 in three reads", {"\x1b", "O", "P"}, {0x3B00}},
    {"F5 split after the bracket", {"\x1b[", "15~"}, {0x3F00}},
    {"CSI split inside its parameters", {"\x1b[1;", "5D"}, {0x7300}},
    {"UTF-8 split", {"\xc3", "\xa9"}, {0x0082}},
    {"unknown sequences are dropped whole", {"\x1b[?1;2c\x1b[200~x"}, {0x2D78}},
    {"a broken sequence does not swallow the next key", {"\x1b[1;\x1b[A"}, {0x4800}},
    {"a mode report with an intermediate names no key", {"\x1b[1;2$y", "a"}, {0x1E61}},
    {"rxvt's Shift form at the end of a read", {"\x1b[11$", "\r"}, {0x5400, 0x1C0D}},
    // Numbers too long for any key form are taken whole and name no key.
    {"SS3 with a runaway modifier", {"\x1bO99999999999999", "9za"}, {0x1E61}},
    {"CSI with a runaway parameter", {"\x1b[99999999999999", "9;99999999999~a"}, {0x1E61}},
    {"a CSI of 255 parameter bytes is taken whole",
     {"\x1b[" + std::string(127, '1') + std::string(128, ';') + "mq"},
     {0x1071}},
    {"a long CSI in many reads", {"\x1b[?", std::string(100, '2'), std::string(100, ';'), "h", "q"}, {0x1071}},
    {"a long SS3 number in pieces", {"\x1bO" + std::string(40, '9'), std::string(40, '9'), "Pq"}, {0x1071}},
    // Intermediate bytes ("$", a blank) are part of the sequence however
    // long it is and whichever read they come in.
    {"an over-long CSI whose intermediates come in later reads",
     {"\x1b[" + std::string(40, '1'), "$", " $", "y", "q"},
     {0x1071}},
    {"an over-long CSI with intermediates inside its first read",
     {"\x1b[" + std::string(40, '2') + " $", "$p", "q"},
     {0x1071}},
    {"a control byte breaks a long CSI and is a key", {"\x1b[" + std::string(40, '1') + "\r"}, {0x1C0D}},
    {"ESC O before a control byte is Alt+O", {"\x1bO\r"}, {0x1800, 0x1C0D}},
};

// Terminal strings: whatever they hold, no key until their terminator.
const Case strings[] = {
    {"an OSC colour reply ended by ST", {"\x1b]11;rgb:0000/0000/0000\x1b\\q"}, {0x1071}},
    {"an OSC title ended by BEL", {"\x1b]0;title\x07q"}, {0x1071}},
    {"a DCS string", {"\x1bP1$r0;1m\x1b\\q"}, {0x1071}},
    {"an APC, a PM and a SOS string", {"\x1b_Gi=1;OK\x1b\\\x1b^pm\x1b\\\x1bXsos\x07q"}, {0x1071}},
    {"a string holding controls, UTF-8 and Esc-less brackets", {"\x1b]2;\r\n\x01\xc3\xa9[A\x07q"}, {0x1071}},
    {"a string in pieces, slower than the escape delay",
     {"\x1b]11;", "rgb:ffff", "/ffff/ffff", "\x1b", "\\", "q"},
     {0x1071}},
    {"CAN and SUB end a string", {"\x1b]0;a\x18q\x1bPb\x1aq"}, {0x1071, 0x1071}},
    {"an Esc ends a string and begins a key", {"\x1b]0;abc\x1bOP"}, {0x3B00}},
    {"the ST's backslash late: the string ended at the Esc", {"\x1b]0;abc\x1b"}, {}},
    {"an empty string", {"\x1bP\x1b\\q"}, {0x1071}},
};

// Feeds `chunks` `gap` ms apart (the escape delay and 1 unless told),
// the decoder called at each deadline it names in between.
std::vector<uint16_t> decode_slowly(const std::vector<std::string>& chunks, int64_t gap = 26) {
    KeyDecoder d;
    std::deque<uint16_t> out;
    int64_t t = 1000;
    for (const auto& c : chunks) {
        host::decode_keys(d, c, t, out);
        t += gap;
        int64_t deadline = host::key_deadline(d);
        if (deadline >= 0 && deadline <= t) host::expire_keys(d, deadline, out);
        host::expire_keys(d, t, out);
    }
    return {out.begin(), out.end()};
}

TEST(KeyDecoder, TerminalStringsGiveNoKey) {
    for (const Case& c : strings) {
        EXPECT_EQ(decode(c.chunks), c.keys) << c.what;
        std::string all;
        for (const auto& chunk : c.chunks) all += chunk;
        EXPECT_EQ(decode({all}), c.keys) << c.what << ", in one read";
    }
    // A reply that trickles in, each piece within the delay of the last,
    // does not turn into keys once begun.
    EXPECT_EQ(decode_slowly({"\x1b]11;r", "gb:1", "/2/3", "\x07", "q"}, 20), (std::vector<uint16_t>{0x1071}));
    // Alt with a key that begins a string, on its own, is that key.
    EXPECT_EQ(decode_slowly({"\x1b]", "\x1bP", "\x1b_", "\x1b^", "\x1bX"}),
              (std::vector<uint16_t>{0x1B00, 0x1900, 0x8200, 0x7D00, 0x2D00}));
}

// A string whose terminator never comes ends once nothing has come for
// the delay, however its bytes were read: the keys after it are keys.
TEST(KeyDecoder, AStringThatNeverEndsEndsAfterTheDelay) {
    const char* const strings_broken_off[] = {"\x1bPx",
                                              "\x1b]x",
                                              "\x1b_x",
                                              "\x1b]0;a title",
                                              "\x1b]0;t\x1b",
                                              "\x1b]x\xc2",
                                              "\xc2\x90x",
                                              "\xc2\x9d"
                                              "0;t"};
    for (const char* s : strings_broken_off) EXPECT_EQ(decode_slowly({s, "q"}), (std::vector<uint16_t>{0x1071})) << s;
}

TEST(KeyDecoder, DecodesTerminalSequencesIntoBiosKeyWords) {
    for (const Case& c : cases) {
        std::vector<uint16_t> keys = decode(c.chunks);
        EXPECT_EQ(keys, c.keys) << c.what;
    }
}

TEST(KeyDecoder, EscFollowedAfterTheDelayIsEscThenTheKey) {
    KeyDecoder d;
    std::deque<uint16_t> out;
    host::decode_keys(d, "\x1b", 1000, out);
    EXPECT_TRUE(out.empty());
    // The deadline is the time of the read plus the default delay, 1000 + 25. A caller can use it
    // to know how long to wait for more input.
    EXPECT_EQ(host::key_deadline(d), 1025);
    // No expire_keys() comes between the two reads. The decoder has to notice from the new time
    // that the Esc is overdue and give it out before it looks at the "a".
    host::decode_keys(d, "a", 1030, out);  // later than 25 ms: two keys
    EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.end()), (std::vector<uint16_t>{0x011B, 0x1E61}));
}

TEST(KeyDecoder, EscFollowedWithinTheDelayIsAlt) {
    KeyDecoder d;
    std::deque<uint16_t> out;
    host::decode_keys(d, "\x1b", 1000, out);
    host::decode_keys(d, "a", 1010, out);
    EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.end()), (std::vector<uint16_t>{0x1E00}));
    // Nothing is pending after the pair was joined, and -1 says so.
    EXPECT_EQ(host::key_deadline(d), -1);
}

TEST(KeyDecoder, HonoursItsEscapeDelay) {
    KeyDecoder d;
    // Set before the first byte is fed, as the deadline of the Esc depends on it.
    d.escape_delay_ms = 200;
    std::deque<uint16_t> out;
    host::decode_keys(d, "\x1b", 1000, out);
    // At 1100 the default delay would long have run out, but with 200 ms the Esc is pending until
    // 1200. "OP" at 1150 is therefore still in time to complete F1.
    host::expire_keys(d, 1100, out);
    EXPECT_TRUE(out.empty());
    host::decode_keys(d, "OP", 1150, out);
    EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.end()), (std::vector<uint16_t>{0x3B00}));
}

TEST(KeyDecoder, TerminfoSequencesComeFirst) {
    KeyDecoder d;
    // The first entry gives another meaning to a sequence the decoder knows by itself: "\x1b[Z" is
    // otherwise Shift+Tab, 0x0F00. The second goes on after the "~" that would normally end a
    // sequence, so it is found only if the decoder holds back at that point.
    d.sequences = {{"\x1b[Z", 0x3B00}, {"\x1b[99~x", 0x4400}};
    EXPECT_EQ(decode({"\x1b[Z"}, d), (std::vector<uint16_t>{0x3B00}));
    // A prefix of a terminfo sequence waits for the rest.
    EXPECT_EQ(decode({"\x1b[99~", "x"}, d), (std::vector<uint16_t>{0x4400}));
}

TEST(KeyDecoder, LatinOneWithoutUtf8) {
    KeyDecoder d;
    d.utf8 = false;
    // E9h is é in Latin-1 and character 82h on the PC. No scan code goes with it, so the high byte
    // is 0, the same word that the two UTF-8 bytes C3 A9 give.
    EXPECT_EQ(decode({"\xe9"}, d), (std::vector<uint16_t>{0x0082}));
}

}  // namespace

namespace {

// The 8-bit controls: read as their 7-bit forms where the terminal's
// characters are not UTF-8; in UTF-8 a lone C1 byte is no key and leaves
// the byte after it as it is. In octal, so that a letter after them is
// not taken into the escape: \233 is CSI (9Bh), \217 SS3 (8Fh), \220 DCS
// (90h), \235 OSC (9Dh), \234 ST (9Ch).
const Case latin1_controls[] = {
    {"CSI A is Up, not the letter", {"\233A"}, {0x4800}},
    {"CSI with parameters: F5, Ctrl+Left", {"\23315~\2331;5D"}, {0x3F00, 0x7300}},
    {"SS3 P is F1, SS3 with a modifier", {"\217P\2172P"}, {0x3B00, 0x5400}},
    {"the keypad through SS3", {"\217s"}, {0x5133}},
    {"CSI split from its final byte", {"\233", "A"}, {0x4800}},
    {"a lone CSI after the delay is no key", {"\233"}, {}},
    {"SS3 before a control byte: the control byte", {"\217\r"}, {0x1C0D}},
    {"a CSI reply naming no key", {"\233?1;2cq"}, {0x1071}},
    {"Esc, then F1 as SS3, in one read", {"\033\217P"}, {0x011B, 0x3B00}},
    {"an 8-bit OSC ended by an 8-bit ST", {"\23511;rgb:0/0/0\234q"}, {0x1071}},
    {"an 8-bit DCS ended by a 7-bit ST", {"\2201$r0m\033\\q"}, {0x1071}},
    {"a 7-bit OSC ended by an 8-bit ST", {"\033]0;t\234q"}, {0x1071}},
    {"an SS3 ends a string and is a key", {"\033]0;t\217P"}, {0x3B00}},
    {"a CSI ends a string and is a key", {"\033]0;t\233A"}, {0x4800}},
    {"other C1 bytes are no key", {"\200\205\232a"}, {0x1E61}},
    {"a C1 byte breaks a CSI off", {"\033[1;\233B"}, {0x5000}},
    {"Latin-1 letters stay letters", {"\351\240"}, {0x0082, 0x00FF}},
};

const Case utf8_controls[] = {
    {"a lone CSI byte, then A: the letter", {"\233A"}, {0x1E41}},
    {"a lone SS3 byte, then P: the letter", {"\217P"}, {0x1950}},
    {"a lone ST byte does not end a string", {"\033]0;t\234q\007a"}, {0x1E61}},
    {"an ST as U+009C ends a string", {"\033]0;t\302\234q"}, {0x1071}},
    {"UTF-8 characters inside a string", {"\033]0;\303\274\302\240\007q"}, {0x1071}},
    {"U+009C split from its first byte inside a string", {"\033]0;t\302", "\234q"}, {0x1071}},
    {"Esc with a lone CSI byte, then A", {"\033\233A"}, {0x1E41}},
};

TEST(KeyDecoder, EightBitControlsAreTheirSevenBitFormsOutsideUtf8) {
    KeyDecoder latin1;
    latin1.utf8 = false;
    for (const Case& c : latin1_controls) {
        EXPECT_EQ(decode(c.chunks, latin1), c.keys) << c.what;
        std::string all;
        for (const auto& chunk : c.chunks) all += chunk;
        EXPECT_EQ(decode({all}, latin1), c.keys) << c.what << ", in one read";
    }
    for (const Case& c : utf8_controls) EXPECT_EQ(decode(c.chunks), c.keys) << c.what;
    // In UTF-8 the same controls are the characters U+0080-U+009F, C2 and
    // the byte, and decode as the 7-bit forms too.
    for (const Case& c : latin1_controls) {
        std::vector<std::string> chunks;
        bool controls_only = true;
        for (const auto& chunk : c.chunks) {
            std::string utf8;
            for (char ch : chunk) {
                uint8_t b = static_cast<uint8_t>(ch);
                controls_only = controls_only && b < 0xA0;
                if (b >= 0x80) utf8 += '\302';
                utf8 += ch;
            }
            chunks.push_back(utf8);
        }
        if (controls_only) {
            EXPECT_EQ(decode(chunks), c.keys) << c.what << ", in UTF-8";
        }
    }
}

// Mouse reports in xterm's SGR form, asked for: a press and a release of
// the left button on one cell is a click on it (row and column from 0);
// no report is a key.
struct MouseCase {
    const char* what;
    std::vector<std::string> chunks;
    // Row first, then column, both from 0, while a report names the column first and counts from
    // 1. The report "0;5;14" is button 0 in column 5, row 14, and becomes {13, 4}.
    std::vector<std::pair<uint8_t, uint8_t>> clicks;
    std::vector<uint16_t> keys;
};

const MouseCase mouse_cases[] = {
    {"a click", {"\x1b[<0;5;14M\x1b[<0;5;14m"}, {{13, 4}}, {}},
    {"a click in two reads, split inside a report", {"\x1b[<0;5;1", "4M\x1b[<0;5;14m"}, {{13, 4}}, {}},
    {"the corners of a PC screen", {"\x1b[<0;1;1M\x1b[<0;1;1m\x1b[<0;80;25M\x1b[<0;80;25m"}, {{0, 0}, {24, 79}}, {}},
    {"with Shift or Ctrl it is still the left button", {"\x1b[<4;2;2M\x1b[<16;2;2m"}, {{1, 1}}, {}},
    {"between keys", {"a\x1b[<0;2;3M\x1b[<0;2;3mb"}, {{2, 1}}, {0x1E61, 0x3062}},
    {"release on another cell", {"\x1b[<0;5;14M\x1b[<0;6;14m"}, {}, {}},
    {"the right button", {"\x1b[<2;5;14M\x1b[<2;5;14m"}, {}, {}},
    {"the middle button", {"\x1b[<1;5;14M\x1b[<1;5;14m"}, {}, {}},
    {"the wheel", {"\x1b[<64;5;14M\x1b[<65;5;14M"}, {}, {}},
    {"movement with the button down", {"\x1b[<32;5;14M\x1b[<32;6;14M"}, {}, {}},
    {"a release alone", {"\x1b[<0;5;14m"}, {}, {}},
    {"two presses, one release: a click where the last went down",
     {"\x1b[<0;1;1M\x1b[<0;2;2M\x1b[<0;2;2m"},
     {{1, 1}},
     {}},
    {"cell 0 is none", {"\x1b[<0;0;1M\x1b[<0;0;1m"}, {}, {}},
    {"beyond a byte", {"\x1b[<0;256;1M\x1b[<0;256;1m"}, {}, {}},
    {"malformed: two numbers", {"\x1b[<0;5M\x1b[<0;5mq"}, {}, {0x1071}},
    {"malformed: four numbers", {"\x1b[<0;5;14;1M\x1b[<0;5;14;1m"}, {}, {}},
    {"malformed: an empty number", {"\x1b[<0;;14M\x1b[<0;;14m"}, {}, {}},
    {"malformed: a colon", {"\x1b[<0:5;14M\x1b[<0:5;14m"}, {}, {}},
    {"malformed: another final", {"\x1b[<0;5;14X\x1b[<0;5;14m"}, {}, {}},
    // Longer than any key sequence, a report is passed over, whole or in parts.
    {"a report longer than a key sequence", {"\x1b[<0;5;00000000000000000000000014M\x1b[<0;5;14m"}, {}, {}},
    {"a report longer than a key sequence in parts",
     {"\x1b[<0;5;0000000000", "00000000000000014M\x1b[<0;5;14m"},
     {},
     {}},
    // xterm's older form: ESC [ M, then 32 plus the button (3: a release),
    // the column and the row.
    {"the older form: a click", {"\x1b[M %.\x1b[M#%."}, {{13, 4}}, {}},
    {"the older form split across reads", {"\x1b[M", " %", ".\x1b[M#", "%."}, {{13, 4}}, {}},
    {"the older form through an 8-bit CSI", {"\xc2\x9bM %.\xc2\x9bM#%."}, {{13, 4}}, {}},
    {"the older form, the right button", {"\x1b[M\"%.\x1b[M#%.q"}, {}, {0x1071}},
    {"the older form, a press alone after F1", {"\x1bOP\x1b[M 5A"}, {}, {0x3B00}},
    {"the older form broken off", {"\x1b[M 5"}, {}, {}},
    {"mode 1005: column 200 in UTF-8", {"\x1b[M \xc3\xa8.\x1b[M#\xc3\xa8.q"}, {{13, 199}}, {0x1071}},
};

TEST(KeyDecoder, SgrMouseReportsMakeClicksOnlyWhenAskedFor) {
    for (const MouseCase& c : mouse_cases) {
        // A new decoder for each case, because a press without a release stays remembered and
        // could pair up with a release in the next case.
        KeyDecoder d;
        d.mouse = true;
        std::deque<uint16_t> out;
        int64_t t = 1000;
        // The feeding is written out here because decode() works on its own copy of the decoder
        // and returns the keys alone, so the clicks would be lost.
        for (const auto& chunk : c.chunks) host::decode_keys(d, chunk, t++, out);
        host::expire_keys(d, t + d.escape_delay_ms, out);
        // Copied into a vector so that it can be compared with the table's; the decoder only
        // collects the clicks and leaves it to the caller to take them.
        std::vector<std::pair<uint8_t, uint8_t>> clicks(d.clicks.begin(), d.clicks.end());
        EXPECT_EQ(clicks, c.clicks) << c.what;
        EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.end()), c.keys) << c.what;
        // Not asked for, the same bytes make no click and the same keys.
        EXPECT_EQ(decode(c.chunks), c.keys) << c.what << ", not asked for";
    }
}

}  // namespace
