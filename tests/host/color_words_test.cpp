// The colour words of TAVCOLOR's command line: numbers of any length.
#include "faces/linux/color_words.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorWords, ANumberOfAnyLengthStaysInItsRange) {
    struct Case {
        std::string_view word;
        int value;
    };
    const Case cases[] = {{"0", 0},
                          {"15", 15},
                          {"0015", 15},
                          {"9999", 9999},
                          {"10000", command_line::too_large_color},
                          {"2147483648", command_line::too_large_color},
                          {"99999999999999999999999999", command_line::too_large_color}};
    for (const Case& c : cases) EXPECT_EQ(command_line::color_of_word(c.word), c.value) << c.word;
    EXPECT_EQ(command_line::color_of_word("1x"), std::nullopt);
}

}  // namespace
