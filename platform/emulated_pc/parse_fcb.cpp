// INT 21h AX=2901h for the machines that have no DOS beneath them (the
// simulated one and the Linux host): one file name parsed into an unopened
// file control block.
#include <string.h>

#include "platform/emulated_pc/upper_case.h"
#include "platform/machine.h"

namespace machine {

uint16_t parse_fcb(const char* text, Fcb& fcb) {
    // INT 21h AX=2901h: leading separators skipped, drive, name and
    // extension upper-cased and blank-filled, "*" as "?"s.
    auto separator = [](char c) { return c != 0 && ::strchr(":.;,=+ \t", c) != nullptr; };
    auto terminator = [](char c) {
        return static_cast<unsigned char>(c) <= ' ' || ::strchr(":.;,=+/\"[]<>|", c) != nullptr;
    };
    using emulated_pc::upper;
    ::memset(fcb.bytes, 0, sizeof fcb.bytes);
    ::memset(fcb.bytes + 1, ' ', 11);
    const char* p = text;
    while (separator(*p)) ++p;
    char first = static_cast<char>(upper(p[0]));
    if (first >= 'A' && first <= 'Z' && p[1] == ':') {
        fcb.bytes[0] = static_cast<uint8_t>(first - 'A' + 1);
        p += 2;
    }
    auto field = [&](int at, int width) {
        int i = 0;
        while (!terminator(*p)) {
            if (*p == '*') {
                while (i < width) fcb.bytes[at + i++] = '?';
            } else if (i < width) {
                fcb.bytes[at + i++] = upper(*p);
            }
            ++p;
        }
    };
    field(1, 8);
    if (*p == '.') {
        ++p;
        field(9, 3);
    }
    return static_cast<uint16_t>(p - text);
}

}  // namespace machine
