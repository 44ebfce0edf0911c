// The functions that g++ calls on its own even in freestanding code:
// copies, clears and comparisons of memory, and, since the programs are
// built without x87 instructions, the single-precision operations. This
// file is built without loop-pattern recognition, which would turn these
// loops into calls of themselves.
#include <stddef.h>
#include <stdint.h>

#include "platform/dos/soft_float.h"

extern "C" {

void* memcpy(void* destination, const void* source, size_t count) {
    void* result = destination;
    // ES = DS, and the direction flag is kept clear.
    asm volatile("rep movsb" : "+D"(destination), "+S"(source), "+c"(count) : : "memory");
    return result;
}

void* memset(void* destination, int value, size_t count) {
    void* result = destination;
    asm volatile("rep stosb" : "+D"(destination), "+c"(count) : "a"(value) : "memory");
    return result;
}

void* memmove(void* destination, const void* source, size_t count) {
    auto* d = static_cast<uint8_t*>(destination);
    const auto* s = static_cast<const uint8_t*>(source);
    if (d <= s || d >= s + count) return memcpy(destination, source, count);
    while (count-- > 0) d[count] = s[count];
    return destination;
}

int memcmp(const void* a, const void* b, size_t count) {
    const auto* x = static_cast<const uint8_t*>(a);
    const auto* y = static_cast<const uint8_t*>(b);
    for (size_t i = 0; i < count; ++i)
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    return 0;
}
}

// ---------------------------------------------------------------- float
namespace {

soft_float::Bits bits(float f) {
    soft_float::Bits b;
    __builtin_memcpy(&b, &f, sizeof b);
    return b;
}
float value(soft_float::Bits b) {
    float f;
    __builtin_memcpy(&f, &b, sizeof f);
    return f;
}

}  // namespace

extern "C" {

float __addsf3(float a, float b) {
    return value(soft_float::add(bits(a), bits(b)));
}
float __subsf3(float a, float b) {
    return value(soft_float::subtract(bits(a), bits(b)));
}
float __mulsf3(float a, float b) {
    return value(soft_float::multiply(bits(a), bits(b)));
}
float __divsf3(float a, float b) {
    return value(soft_float::divide(bits(a), bits(b)));
}
float __negsf2(float a) {
    return value(bits(a) ^ 0x80000000u);
}
float __floatsisf(int32_t i) {
    return value(soft_float::from_int(i));
}
float __floatunsisf(uint32_t u) {
    return value(soft_float::from_unsigned(u));
}
int32_t __fixsfsi(float a) {
    return soft_float::to_int(bits(a));
}
uint32_t __fixunssfsi(float a) {
    return soft_float::to_unsigned(bits(a));
}

// The comparisons answer as libgcc's do: a NaN makes every ordered test
// false, so "less" answers 1 and "greater" -1 for it.
int __eqsf2(float a, float b) {
    return soft_float::compare(bits(a), bits(b)) != 0;
}
int __nesf2(float a, float b) {
    return soft_float::compare(bits(a), bits(b)) != 0;
}
int __ltsf2(float a, float b) {
    int c = soft_float::compare(bits(a), bits(b));
    return c == 2 ? 1 : c;
}
int __lesf2(float a, float b) {
    int c = soft_float::compare(bits(a), bits(b));
    return c == 2 ? 1 : c;
}
int __gtsf2(float a, float b) {
    int c = soft_float::compare(bits(a), bits(b));
    return c == 2 ? -1 : c;
}
int __gesf2(float a, float b) {
    int c = soft_float::compare(bits(a), bits(b));
    return c == 2 ? -1 : c;
}
int __unordsf2(float a, float b) {
    return soft_float::compare(bits(a), bits(b)) == 2;
}
}
