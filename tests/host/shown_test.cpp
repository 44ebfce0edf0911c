// Arguments and paths in the Linux programs' messages: no byte that a
// terminal takes for a command reaches it raw.
#include "platform/native/shown.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageText, ControlBytesAreShownEscapedAndEveryOtherCharacterAsItIs) {
    struct Case {
        std::string_view text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain/path tavdata", "plain/path tavdata"},
        {std::string_view("a\x1b[2Jb", 6), "a\\x1b[2Jb"},
        {std::string_view("\0\t\n\r\x7f", 5), "\\x00\\x09\\x0a\\x0d\\x7f"},
        // A backslash is doubled, so a shown "\x1b" is never the user's own.
        {"C:\\x1b", "C:\\\\x1b"},
        // UTF-8 stays; C1 controls in UTF-8 and stray bytes do not.
        {"gr\xc3\xbcn \xe2\x82\xac \xf0\x9f\x8e\xa8", "gr\xc3\xbcn \xe2\x82\xac \xf0\x9f\x8e\xa8"},
        {"\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"},
        {"\x9b"
         "2J",
         "\\x9b2J"},
        {"\xc3", "\\xc3"},
        {"\xe2\x82", "\\xe2\\x82"},
        {"\xc0\xaf", "\\xc0\\xaf"},           // an overlong "/"
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(native::shown(c.text, true), c.shown) << c.shown;
}

// A terminal whose characters are not UTF-8 (LANG=C) takes every byte
// 80-9f for a C1 control, wherever it stands: inside a UTF-8 character
// too (U+065B is d9 9b, a CSI there).
TEST(MessageText, EightBitControlsAreShownEscapedWhereCharactersAreNotUtf8) {
    struct Case {
        std::string_view text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain\\x1b", "plain\\\\x1b"},           {"a\x1b[2J\x7f", "a\\x1b[2J\\x7f"},
        {"\xd9\x9b[2J", "\xd9\\x9b[2J"},          {"\xc2\x85 \x80\x9f", "\xc2\\x85 \\x80\\x9f"},
        {"gr\xfcn \xa0\xff", "gr\xfcn \xa0\xff"},  // Latin-1 characters stay
    };
    for (const Case& c : cases) EXPECT_EQ(native::shown(c.text, false), c.shown) << c.shown;
}

}  // namespace
