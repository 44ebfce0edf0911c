// The memory functions that clang calls on its own even in freestanding
// code (moves of overlapping memory and comparisons are in
// platform/dos/move_and_compare.cpp). Built without builtins, so that these
// loops stay loops.
#include <stddef.h>
#include <stdint.h>

extern "C" {

void* memcpy(void* destination, const void* source, size_t count) {
    auto* d = static_cast<uint8_t*>(destination);
    const auto* s = static_cast<const uint8_t*>(source);
    for (size_t i = 0; i < count; ++i) d[i] = s[i];
    return destination;
}

void* memset(void* destination, int value, size_t count) {
    auto* d = static_cast<uint8_t*>(destination);
    for (size_t i = 0; i < count; ++i) d[i] = static_cast<uint8_t>(value);
    return destination;
}

// The length of a text whose length clang could not work out itself
// (std::string_view of a char array).
size_t strlen(const char* text) {
    size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}
}
