// The integer-only single-precision arithmetic of the DOS programs against
// the host's floating point, bit for bit.
#include "platform/dos/soft_float.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using soft_float::Bits;

Bits bits(float f) {
    Bits b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}
float value(Bits b) {
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

// Equal encodings, or NaN for NaN (payloads aside).
::testing::AssertionResult same(Bits expected, Bits actual, const char* what, Bits a, Bits b) {
    if (expected == actual || (std::isnan(value(expected)) && std::isnan(value(actual))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << std::hex << " of " << a << " and " << b << ": host " << expected
                                         << ", ours " << actual;
}

// Operands that reach every path: zeros, the smallest and largest
// subnormal and normal numbers, ones, rounding boundaries, infinities, NaNs.
std::vector<Bits> special_operands() {
    std::vector<Bits> v = {0x00000000, 0x80000000, 0x00000001, 0x80000001, 0x007FFFFF, 0x00800000, 0x00800001,
                           0x3F800000, 0xBF800000, 0x3F800001, 0x3F7FFFFF, 0x4B000000, 0x4B7FFFFF, 0x4CBEBC20,
                           0x7F7FFFFF, 0xFF7FFFFF, 0x7F800000, 0xFF800000, 0x7FC00000, 0x7FA00000, 0x42C80000,
                           0x33800000, 0x34000000, 0x00400000, 0x0C000000, 0x72000000};
    return v;
}

std::vector<Bits> random_operands(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<Bits> v;
    for (size_t i = 0; i < count; ++i) {
        Bits b = random();
        // Half of them near each other's exponents, where cancellation and
        // rounding bite.
        if (i % 2 == 0) b = (b & 0x807FFFFF) | ((0x70 + (random() % 32)) << 23);
        v.push_back(b);
    }
    return v;
}

struct Operation {
    const char* name;
    Bits (*ours)(Bits, Bits);
    float (*host)(float, float);
};
const Operation operations[] = {
    {"sum", soft_float::add, [](float a, float b) { return a + b; }},
    {"difference", soft_float::subtract, [](float a, float b) { return a - b; }},
    {"product", soft_float::multiply, [](float a, float b) { return a * b; }},
    {"quotient", soft_float::divide, [](float a, float b) { return a / b; }},
};

TEST(SoftFloat, ArithmeticOnSpecialOperandsMatchesTheHost) {
    auto v = special_operands();
    for (const Operation& op : operations)
        for (Bits a : v)
            for (Bits b : v)
                for (Bits sign : {0u, 0x80000000u})
                    EXPECT_TRUE(
                        same(bits(op.host(value(a ^ sign), value(b))), op.ours(a ^ sign, b), op.name, a ^ sign, b));
}

TEST(SoftFloat, ArithmeticOnRandomOperandsMatchesTheHost) {
    auto x = random_operands(200000, 1), y = random_operands(200000, 2);
    for (const Operation& op : operations) {
        int failures = 0;
        for (size_t i = 0; i < x.size() && failures < 10; ++i) {
            auto r = same(bits(op.host(value(x[i]), value(y[i]))), op.ours(x[i], y[i]), op.name, x[i], y[i]);
            if (!r) ++failures;
            EXPECT_TRUE(r);
        }
    }
}

TEST(SoftFloat, ConversionsMatchTheHost) {
    std::vector<int32_t> ints = {
        0, 1, -1, 16777216, 16777217, 16777219, -16777217, 2147483647, -2147483647 - 1, 33554435, 100, 8639999};
    std::mt19937 random(3);
    for (int i = 0; i < 100000; ++i) ints.push_back(static_cast<int32_t>(random()));
    for (int32_t i : ints) {
        EXPECT_EQ(bits(static_cast<float>(i)), soft_float::from_int(i)) << i;
        uint32_t u = static_cast<uint32_t>(i);
        EXPECT_EQ(bits(static_cast<float>(u)), soft_float::from_unsigned(u)) << u;
    }
    for (Bits b : random_operands(100000, 4)) {
        float f = value(b);
        if (std::isnan(f) || std::fabs(f) >= 2147483648.0f) {
            EXPECT_EQ(soft_float::to_int(b), std::numeric_limits<int32_t>::min());
        } else {
            EXPECT_EQ(soft_float::to_int(b), static_cast<int32_t>(f)) << f;
        }
        if (!std::isnan(f) && f >= 0 && f < 4294967296.0f) {
            EXPECT_EQ(soft_float::to_unsigned(b), static_cast<uint32_t>(f));
        }
    }
}

TEST(SoftFloat, ComparisonOrdersLikeTheHost) {
    auto v = special_operands();
    auto r = random_operands(2000, 5);
    v.insert(v.end(), r.begin(), r.end());
    for (Bits a : v)
        for (Bits b : v) {
            float x = value(a), y = value(b);
            int expected = (std::isnan(x) || std::isnan(y)) ? 2 : x < y ? -1 : x > y ? 1 : 0;
            ASSERT_EQ(soft_float::compare(a, b), expected) << std::hex << a << " " << b;
        }
}

// The clock's value, hundredths since midnight over 100, for every
// hundredth of the day: the DOS programs read the same seconds as the host.
TEST(SoftFloat, EveryHundredthOfTheDayDividesLikeTheHost) {
    const Bits hundred = soft_float::from_int(100);
    int failures = 0;
    for (int32_t h = 0; h < 8640000 && failures < 10; ++h) {
        Bits expected = bits(static_cast<float>(h) / 100.0f);
        Bits ours = soft_float::divide(soft_float::from_int(h), hundred);
        if (expected != ours) {
            ++failures;
            ADD_FAILURE() << h << ": host " << std::hex << expected << ", ours " << ours;
        }
    }
    EXPECT_EQ(soft_float::divide(soft_float::from_int(4529678), hundred), bits(45296.78125f));
    EXPECT_EQ(soft_float::divide(soft_float::from_int(8639999), hundred), bits(86399.9921875f));
}

}  // namespace
