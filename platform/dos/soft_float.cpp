#include "platform/dos/soft_float.h"

namespace soft_float {

namespace {

constexpr Bits sign_bit = 0x80000000u;
constexpr Bits default_nan = 0xFFC00000u;  // what an x86 FPU makes of an invalid operation
constexpr Bits quiet_bit = 0x00400000u;

uint32_t exponent_of(Bits a) {
    return (a >> 23) & 0xFF;
}
uint32_t fraction_of(Bits a) {
    return a & 0x7FFFFF;
}
bool is_nan(Bits a) {
    return exponent_of(a) == 0xFF && fraction_of(a) != 0;
}
bool is_infinite(Bits a) {
    return (a & ~sign_bit) == 0x7F800000u;
}
bool is_zero(Bits a) {
    return (a & ~sign_bit) == 0;
}

// A NaN operand comes back quieted, the first one if both are.
Bits propagate_nan(Bits a, Bits b) {
    return (is_nan(a) ? a : b) | quiet_bit;
}

int leading_zeros(uint32_t v) {
    int n = 0;
    if (v == 0) return 32;
    while ((v & 0x80000000u) == 0) {
        v <<= 1;
        ++n;
    }
    return n;
}

// Shifts right, keeping a 1 in bit 0 when any 1 was shifted out.
uint32_t shift_right_jam(uint32_t v, int distance) {
    if (distance <= 0) return v;
    if (distance >= 31) return v != 0 ? 1 : 0;
    return (v >> distance) | ((v << (32 - distance)) != 0 ? 1 : 0);
}

// `significand` has its leading 1 at bit 30 (or below, for a subnormal
// result) and 7 bits below the 24 that remain; `exponent` is the biased
// exponent minus 1, so that the leading 1, added into the exponent field,
// completes it.
Bits round_and_pack(bool negative, int32_t exponent, uint32_t significand) {
    Bits sign = negative ? sign_bit : 0;
    uint32_t round_bits = significand & 0x7F;
    if (exponent < 0 || exponent >= 0xFD) {
        if (exponent < 0) {
            significand = shift_right_jam(significand, -exponent);
            exponent = 0;
            round_bits = significand & 0x7F;
        } else if (exponent > 0xFD || significand + 0x40 >= 0x80000000u) {
            return sign | 0x7F800000u;  // overflow: infinity
        }
    }
    significand = (significand + 0x40) >> 7;
    if (round_bits == 0x40) significand &= ~1u;  // a tie goes to the even neighbour
    if (significand == 0) exponent = 0;
    return sign + (static_cast<Bits>(exponent) << 23) + significand;
}

Bits normalize_round_and_pack(bool negative, int32_t exponent, uint32_t significand) {
    int shift = leading_zeros(significand) - 1;
    return round_and_pack(negative, exponent - shift, significand << shift);
}

// Significand with the hidden 1 at bit 23 and its exponent; subnormal
// numbers are normalised (their exponent falls below 1).
struct Unpacked {
    int32_t exponent;
    uint32_t significand;
};
Unpacked unpack_normalized(Bits a) {
    uint32_t e = exponent_of(a), f = fraction_of(a);
    if (e != 0) return {static_cast<int32_t>(e), f | 0x800000};
    int shift = leading_zeros(f) - 8;
    return {1 - shift, f << shift};
}

}  // namespace

Bits add(Bits a, Bits b) {
    if (is_nan(a) || is_nan(b)) return propagate_nan(a, b);
    if (is_infinite(a) || is_infinite(b)) {
        if (is_infinite(a) && is_infinite(b) && ((a ^ b) & sign_bit) != 0) return default_nan;
        return is_infinite(a) ? a : b;
    }
    if (is_zero(a) && is_zero(b)) return a & b;  // -0 only for -0 + -0
    // Significands with the hidden 1 at bit 30; a subnormal keeps exponent 1.
    auto significand = [](Bits x) { return (fraction_of(x) | (exponent_of(x) != 0 ? 0x800000 : 0)) << 7; };
    auto exponent = [](Bits x) { return static_cast<int32_t>(exponent_of(x) != 0 ? exponent_of(x) : 1); };
    if ((a & ~sign_bit) < (b & ~sign_bit)) {  // a is the larger in magnitude
        Bits t = a;
        a = b;
        b = t;
    }
    int32_t ea = exponent(a), eb = exponent(b);
    uint32_t sa = significand(a), sb = shift_right_jam(significand(b), ea - eb);
    bool negative = (a & sign_bit) != 0;
    if (((a ^ b) & sign_bit) == 0) {
        uint32_t sum = sa + sb;
        if (sum >= 0x80000000u) return round_and_pack(negative, ea, shift_right_jam(sum, 1));
        return round_and_pack(negative, ea - 1, sum);
    }
    uint32_t difference = sa - sb;
    if (difference == 0) return 0;  // x - x is +0
    return normalize_round_and_pack(negative, ea - 1, difference);
}

Bits subtract(Bits a, Bits b) {
    // b's sign flipped, except that a NaN b keeps its bits for the result.
    return add(a, is_nan(b) ? b : b ^ sign_bit);
}

Bits multiply(Bits a, Bits b) {
    bool negative = ((a ^ b) & sign_bit) != 0;
    Bits sign = negative ? sign_bit : 0;
    if (is_nan(a) || is_nan(b)) return propagate_nan(a, b);
    if (is_infinite(a) || is_infinite(b)) {
        if (is_zero(a) || is_zero(b)) return default_nan;
        return sign | 0x7F800000u;
    }
    if (is_zero(a) || is_zero(b)) return sign;
    Unpacked x = unpack_normalized(a), y = unpack_normalized(b);
    uint64_t product = static_cast<uint64_t>(x.significand) * y.significand;  // 2^46 .. 2^48
    int32_t exponent = x.exponent + y.exponent - 0x7F;
    uint32_t high = static_cast<uint32_t>(product >> 16);
    bool rest = (product & 0xFFFF) != 0;
    if (high >= 0x80000000u) {  // leading 1 at bit 47
        rest = rest || (high & 1) != 0;
        high >>= 1;
    } else {
        --exponent;
    }
    return round_and_pack(negative, exponent, high | (rest ? 1 : 0));
}

Bits divide(Bits a, Bits b) {
    bool negative = ((a ^ b) & sign_bit) != 0;
    Bits sign = negative ? sign_bit : 0;
    if (is_nan(a) || is_nan(b)) return propagate_nan(a, b);
    if (is_infinite(a)) return is_infinite(b) ? default_nan : (sign | 0x7F800000u);
    if (is_infinite(b)) return sign;
    if (is_zero(b)) return is_zero(a) ? default_nan : (sign | 0x7F800000u);
    if (is_zero(a)) return sign;
    Unpacked x = unpack_normalized(a), y = unpack_normalized(b);
    int32_t exponent = x.exponent - y.exponent + 0x7E;
    uint32_t remainder = x.significand;
    if (remainder < y.significand) {
        --exponent;
        remainder <<= 1;
    }
    // Long division, one quotient bit a step: 31 bits, the leading 1 at bit 30.
    uint32_t quotient = 0;
    for (int i = 0; i < 31; ++i) {
        quotient <<= 1;
        if (remainder >= y.significand) {
            remainder -= y.significand;
            quotient |= 1;
        }
        remainder <<= 1;
    }
    return round_and_pack(negative, exponent, quotient | (remainder != 0 ? 1 : 0));
}

Bits from_int(int32_t value) {
    if (value == 0) return 0;
    bool negative = value < 0;
    uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    if (magnitude == 0x80000000u) return 0xCF000000u;
    return normalize_round_and_pack(negative, 0x9C, magnitude);
}

Bits from_unsigned(uint32_t value) {
    if (value == 0) return 0;
    if ((value & 0x80000000u) != 0) return round_and_pack(false, 0x9D, (value >> 1) | (value & 1));
    return normalize_round_and_pack(false, 0x9C, value);
}

int32_t to_int(Bits a) {
    uint32_t e = exponent_of(a);
    if (e < 0x7F) return 0;
    if (e >= 0x7F + 31) {
        // Only -2^31 itself fits; NaNs, infinities and the rest give the
        // "integer indefinite" that x86 gives.
        return INT32_MIN;
    }
    uint32_t significand = fraction_of(a) | 0x800000;
    int shift = static_cast<int>(e) - 0x7F - 23;
    uint32_t magnitude = shift >= 0 ? significand << shift : significand >> -shift;
    return (a & sign_bit) != 0 ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
}

uint32_t to_unsigned(Bits a) {
    uint32_t e = exponent_of(a);
    if ((a & sign_bit) != 0 || e < 0x7F || is_nan(a)) return 0;
    if (e >= 0x7F + 32) return 0xFFFFFFFFu;
    uint32_t significand = fraction_of(a) | 0x800000;
    int shift = static_cast<int>(e) - 0x7F - 23;
    return shift >= 0 ? significand << shift : significand >> -shift;
}

int compare(Bits a, Bits b) {
    if (is_nan(a) || is_nan(b)) return 2;
    if (is_zero(a) && is_zero(b)) return 0;
    if (a == b) return 0;
    bool a_negative = (a & sign_bit) != 0, b_negative = (b & sign_bit) != 0;
    if (a_negative != b_negative) return a_negative ? -1 : 1;
    bool below = (a & ~sign_bit) < (b & ~sign_bit);
    return (below != a_negative) ? -1 : 1;
}

}  // namespace soft_float
