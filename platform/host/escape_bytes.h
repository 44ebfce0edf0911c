// Escape sequences and parameter lists as the renderer builds them.
#pragma once

#include <string.h>

#include <algorithm>
#include <string>

namespace host {

// An escape sequence or parameter list, built without the heap: one
// screen takes thousands of them, most only to weigh their lengths. The
// longest (an SGR of every attribute and two 24-bit colours, or a move
// across a wide terminal) takes under 60 bytes.
struct Bytes {
    char data[64];
    size_t size = 0;

    Bytes() = default;
    Bytes(const char* text) { *this += text; }
    void put(const char* from, size_t n) {
        n = std::min(n, sizeof data - size);
        ::memcpy(data + size, from, n);
        size += n;
    }
    Bytes& operator+=(char c) {
        put(&c, 1);
        return *this;
    }
    Bytes& operator+=(const char* text) {
        put(text, ::strlen(text));
        return *this;
    }
    Bytes& operator+=(const Bytes& b) {
        put(b.data, b.size);
        return *this;
    }
    bool empty() const { return size == 0; }
    void clear() { size = 0; }
};

inline void append(std::string& out, const Bytes& b) {
    out.append(b.data, b.size);
}

inline void append_number(Bytes& out, int n) {
    if (n < 0) out += '-', n = -n;
    char digits[12];
    int count = 0;
    do digits[11 - count++] = static_cast<char>('0' + n % 10), n /= 10;
    while (n > 0);
    out.put(digits + 12 - count, static_cast<size_t>(count));
}

}  // namespace host
