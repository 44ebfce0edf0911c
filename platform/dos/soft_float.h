// Single-precision arithmetic on integers: IEEE 754 binary32 with rounding
// to nearest, ties to even, and subnormal numbers, bit for bit what a
// hardware FPU gives. The DOS programs are built without x87 instructions
// (they run on a 386 without a coprocessor), and the compiler's calls for
// float operations land here (runtime.cpp). Plain integer code, so the
// native unit tests hold it against the host's own floating point.
#pragma once

#include <stdint.h>

namespace soft_float {

using Bits = uint32_t;  // the binary32 encoding

Bits add(Bits a, Bits b);
Bits subtract(Bits a, Bits b);
Bits multiply(Bits a, Bits b);
Bits divide(Bits a, Bits b);
Bits from_int(int32_t value);
Bits from_unsigned(uint32_t value);
int32_t to_int(Bits a);        // towards zero; NaN and overflow give INT32_MIN
uint32_t to_unsigned(Bits a);  // towards zero; negative numbers give 0
// -1, 0 or 1 as a is below, equal to or above b; 2 when either is a NaN.
// Zeros of either sign are equal.
int compare(Bits a, Bits b);

}  // namespace soft_float
