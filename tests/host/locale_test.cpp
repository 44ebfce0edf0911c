// Whether the terminal takes UTF-8, from the locale variables.
#include <gtest/gtest.h>

#include "platform/native/shown.h"

namespace {

TEST(LocaleIsUtf8, TakesTheFirstSetVariableAndItsCharacterSet) {
    struct Case {
        const char* lc_all;
        const char* lc_ctype;
        const char* lang;
        bool utf8;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false},  // no locale: "C"
        {nullptr, nullptr, "C.UTF-8", true},
        {nullptr, nullptr, "en_GB.utf8", true},
        {nullptr, nullptr, "de_DE.Utf-8@euro", true},
        {nullptr, nullptr, "C", false},
        {nullptr, nullptr, "POSIX", false},
        {nullptr, nullptr, "en_US", false},  // no character set named
        {nullptr, nullptr, "en_US.ISO-8859-1", false},
        {nullptr, nullptr, "en_US.UTF-16", false},
        {nullptr, nullptr, "ja_JP.eucJP@UTF-8", false},  // a modifier, not the character set
        {nullptr, nullptr, "xx.UTF-8x", false},
        {"C", nullptr, "C.UTF-8", false},  // LC_ALL before LANG
        {nullptr, "C", "C.UTF-8", false},  // LC_CTYPE before LANG
        {"C.UTF-8", "C", "C", true},
        {"", "", "C.UTF-8", true},  // empty variables count as unset
        {"", "C.UTF-8", "C", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(native::locale_is_utf8(c.lc_all, c.lc_ctype, c.lang), c.utf8)
            << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " " << (c.lang ? c.lang : "-");
}

}  // namespace
