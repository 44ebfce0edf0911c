// The command-line requests of TAVCOLOR and TAVROKEY as their parsers read
// them: what each argument list asks for, or why it is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "faces/linux/color_face.h"
#include "faces/linux/key_face.h"

namespace {

using command_line::Arguments;

struct RequestCase {
    std::vector<std::string_view> args;
    std::string error;  // a piece of the refusal; empty: taken
};

const RequestCase color_cases[] = {
    {{"--set", "bright=15/7"}, ""},
    {{"--set", "bright=16/1"}, "foreground of bright must be 0-15"},
    {{"--set", "bright=1/8"}, "background of bright must be 0-7"},
    {{"--set", "normal=white/dark grey"}, "background of normal must be 0-7, not \"dark grey\" (8)"},
    {{"--defaults"}, ""},
    {{"--defaults", "--defaults"}, "--defaults is given twice"},
    {{"--defaults=mono", "--defaults=color"}, "--defaults is given twice"},
    {{"--print", "--defaults"}, "--print goes with --file only"},
    {{"--defaults", "--print"}, "--print goes with --file only"},
    {{"--print", "--set", "help=1/1"}, "--print goes with --file only"},
    {{"--print", "--file", "x"}, ""},
    {{"--print", "--file=x"}, ""},
    {{"--print", "--filex"}, "unknown argument \"--filex\""},
    {{"--print", "--file-x=y"}, "unknown argument \"--file-x=y\""},
};

const RequestCase key_cases[] = {
    {{"--set", "q"}, ""},
    {{"--set", "F10", "--file", "x"}, ""},
    {{"--set", "--file", "x"}, "--set needs a key"},
    {{"--set", "--print"}, "--set needs a key"},
    {{"--print", "--fileX"}, "unknown argument \"--fileX\""},
    {{"--print", "--set", "Q"}, "--print goes with --file only"},
};

std::string joined(const std::vector<std::string_view>& args) {
    std::string text;
    for (auto a : args) text += std::string(a) + " ";
    return text;
}

TEST(RequestParsers, ColourRequestsAreTakenOrRefusedWithTheirReason) {
    for (const RequestCase& c : color_cases) {
        auto request = command_line::parse_color_request(Arguments(c.args.begin(), c.args.end()));
        ASSERT_TRUE(request.has_value()) << joined(c.args);
        if (c.error.empty())
            EXPECT_EQ(request->error, "") << joined(c.args);
        else
            EXPECT_NE(request->error.find(c.error), std::string::npos) << joined(c.args) << ": " << request->error;
    }
}

TEST(RequestParsers, KeyRequestsAreTakenOrRefusedWithTheirReason) {
    for (const RequestCase& c : key_cases) {
        auto request = command_line::parse_key_request(Arguments(c.args.begin(), c.args.end()));
        ASSERT_TRUE(request.has_value()) << joined(c.args);
        if (c.error.empty())
            EXPECT_EQ(request->error, "") << joined(c.args);
        else
            EXPECT_NE(request->error.find(c.error), std::string::npos) << joined(c.args) << ": " << request->error;
    }
}

TEST(RequestParsers, TheFileOptionIsItsPathInEitherSpelling) {
    for (auto args : {std::vector<std::string_view>{"--print", "--file", "/a/b"},
                      std::vector<std::string_view>{"--print", "--file=/a/b"}}) {
        auto request = command_line::parse_color_request(Arguments(args.begin(), args.end()));
        ASSERT_TRUE(request.has_value());
        EXPECT_TRUE(request->file.given);
        EXPECT_EQ(request->file.path, "/a/b");
    }
    // Other arguments: not the options, the program runs as usual.
    for (auto args : {std::vector<std::string_view>{"extra"}, std::vector<std::string_view>{}})
        EXPECT_FALSE(command_line::parse_color_request(Arguments(args.begin(), args.end())).has_value());
}

}  // namespace
