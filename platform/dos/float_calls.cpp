// The single-precision operations that the compiler calls for float
// arithmetic in code built without a floating-point unit (g++ -mno-80387,
// clang for RV32IM), under the names libgcc and compiler-rt give them.
#include <stdint.h>

#include "platform/dos/soft_float.h"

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
