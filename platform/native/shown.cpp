/*
 * Makes text printable in one pass from the front: escaped() looks at one character at a time,
 * copies it or writes its bytes as hex escapes, then drops it from the view. In UTF-8 mode
 * utf8_length() decides what counts as a character. locale_is_utf8() stands apart and works out a
 * flag that can serve as `utf8`.
 */
#include "platform/native/shown.h"

#include <ctype.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

namespace native {

namespace {

void put_escaped(std::string& out, uint8_t byte) {
    constexpr char hex[] = "0123456789abcdef";
    out += "\\x";
    out += hex[byte >> 4];
    out += hex[byte & 15];
}

// The length of the UTF-8 character that begins `text`, or 0 when its
// first byte begins none: a continuation byte, an overlong form, a
// surrogate, past U+10FFFF, or a character cut short.
size_t utf8_length(std::string_view text) {
    uint8_t b0 = static_cast<uint8_t>(text[0]);
    // C0 and C1 could only begin overlong forms, and F5 upwards lies past U+10FFFF, so these give
    // 0.
    size_t length = b0 < 0x80                  ? 1
                    : b0 >= 0xC2 && b0 <= 0xDF ? 2
                    : b0 >= 0xE0 && b0 <= 0xEF ? 3
                    : b0 >= 0xF0 && b0 <= 0xF4 ? 4
                                               : 0;
    if (length == 0 || length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<uint8_t>(text[i]) & 0xC0) != 0x80) return 0;
    if (length < 3) return length;
    // The second byte settles the rest: E0 80 80 is overlong, ED A0 80 is U+D800, F4 90 80 80 is
    // U+110000.
    uint8_t b1 = static_cast<uint8_t>(text[1]);
    bool overlong = (b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xF0 && b1 < 0x90);
    bool surrogate = b0 == 0xED && b1 >= 0xA0;
    bool too_high = b0 == 0xF4 && b1 >= 0x90;
    return overlong || surrogate || too_high ? 0 : length;
}

}  // namespace

std::string escaped(std::string_view text, bool utf8, bool backslash_doubled) {
    std::string out;
    while (!text.empty()) {
        uint8_t byte = static_cast<uint8_t>(text[0]);
        if (!utf8) {
            // One byte, one character: a control of either set is escaped.
            if (byte < 0x20 || (byte >= 0x7F && byte <= 0x9F))
                put_escaped(out, byte);
            else if (byte == '\\' && backslash_doubled)
                out += "\\\\";
            else
                out += static_cast<char>(byte);
            text.remove_prefix(1);
            continue;
        }
        size_t length = utf8_length(text);
        // U+0080 to U+009F are encoded as C2 80 to C2 9F; from C2 A0 on the characters are
        // printable.
        bool c1 = length == 2 && byte == 0xC2 && static_cast<uint8_t>(text[1]) < 0xA0;
        if (length == 1 && byte >= 0x20 && byte != 0x7F) {
            if (byte == '\\' && backslash_doubled) out += '\\';
            out += static_cast<char>(byte);
        } else if (length > 1 && !c1) {
            out.append(text.substr(0, length));
        } else {
            // An invalid byte is consumed alone, so decoding resumes right behind it: E2 41 gives
            // \xe2, then A.
            length = length == 0 ? 1 : length;
            for (size_t i = 0; i < length; ++i) put_escaped(out, static_cast<uint8_t>(text[i]));
        }
        text.remove_prefix(length);
    }
    return out;
}

std::string shown(std::string_view text, bool utf8) {
    return escaped(text, utf8, true);
}

bool locale_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang) {
    const char* name = "";
    for (const char* value : {lc_all, lc_ctype, lang}) {
        if (value != nullptr && *value != '\0') {
            name = value;
            break;
        }
    }
    const char* dot = ::strchr(name, '.');
    if (dot == nullptr) return false;
    std::string codeset;
    // "en_US.UTF-8@euro" leaves "utf8" here; the cast keeps bytes above 7F from reaching tolower
    // as negative values.
    for (const char* c = dot + 1; *c != '\0' && *c != '@'; ++c)
        if (*c != '-') codeset += static_cast<char>(::tolower(static_cast<unsigned char>(*c)));
    return codeset == "utf8";
}

}  // namespace native
