// The command-line requests of the Linux programs as their parsers read
// them: what each argument list asks for, or why it is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "faces/linux/color_face.h"
#include "faces/linux/face.h"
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
    // Numbers of any length: leading zeros are the number's, and a number
    // past every int is refused as too large, never wrapped around.
    {{"--set", "bright=00000000000000000014/1"}, ""},
    {{"--set", "bright=99999999999/1"}, "foreground of bright must be 0-15, not \"99999999999\"\n"},
    {{"--set", "bright=1/18446744073709551617"}, "must be 0-7, not \"18446744073709551617\"\n"},
    {{"--set", "bright=0016/1"}, "must be 0-15, not \"0016\" (16)"},
    {{"--defaults"}, ""},
    {{"--defaults", "--defaults"}, "--defaults is given twice"},
    {{"--defaults=mono", "--defaults=color"}, "--defaults is given twice"},
    // A word that only begins with --defaults is none of its forms.
    {{"--defaultsmono"}, "unknown option \"--defaultsmono\""},
    {{"--defaults-color", "--defaults"}, "unknown option \"--defaults-color\""},
    {{"--defaults="}, "--defaults takes color or mono, not \"\""},
    {{"--defaults=monochrome"}, "--defaults takes color or mono, not \"monochrome\""},
    {{"--print", "--defaults"}, "--print goes with --as-options and --file only"},
    {{"--defaults", "--print"}, "--print goes with --as-options and --file only"},
    {{"--print", "--set", "help=1/1"}, "--print goes with --as-options and --file only"},
    {{"--print", "--file", "x"}, ""},
    {{"--print", "--file=x"}, ""},
    {{"--as-options", "--print"}, ""},
    {{"--as-options"}, "--as-options goes with --print only"},
    {{"--set", "bright=1/1", "--as-options"}, "--as-options goes with --print only"},
    {{"--print", "--as-options", "--as-options"}, "--as-options is given twice"},
    {{"--print", "--filex"}, "unknown option \"--filex\""},
    {{"--print", "--file-x=y"}, "unknown option \"--file-x=y\""},
    {{"-x"}, "unknown option \"-x\""},
    // No operands: a word that is no option and no --set value.
    {{"foo"}, "unexpected operand \"foo\""},
    {{"--print", "extra"}, "unexpected operand \"extra\""},
    {{"-"}, "unexpected operand \"-\""},
    // "--" ends the options: what follows is an operand, whatever it spells.
    {{"--print", "--"}, ""},
    {{"--"}, ""},
    {{"--", "--print"}, "unexpected operand \"--print\""},
    {{"--set", "--", "bright=1/1"}, "unexpected operand \"bright=1/1\""},
    // The editor on a file of its own.
    {{"--file", "x"}, ""},
    {{"--file"}, "--file needs the path"},
};

const RequestCase key_cases[] = {
    {{"--set", "q"}, ""},
    {{"--set", "F10", "--file", "x"}, ""},
    {{"--set", "--file", "x"}, "--set needs a key"},
    {{"--set", "--print"}, "--set needs a key"},
    {{"--print", "--fileX"}, "unknown option \"--fileX\""},
    {{"--print", "--set", "Q"}, "--print goes with --as-options and --file only"},
    {{"--print", "--as-options"}, ""},
    {{"--set", "Q", "--as-options"}, "--as-options goes with --print only"},
    {{"--print", "--defaults"}, "unknown option \"--defaults\""},
    {{"foo"}, "unexpected operand \"foo\""},
    {{"--", "q"}, "unexpected operand \"q\""},
    {{"--file=x"}, ""},
};

const RequestCase file_cases[] = {
    {{}, ""},
    {{"--file", "x"}, ""},
    {{"--file=x", "--"}, ""},
    {{"--file", "x", "--file", "y"}, "--file is given twice"},
    {{"--print"}, "unknown option \"--print\""},
    {{"x"}, "unexpected operand \"x\""},
    {{"--", "--file"}, "unexpected operand \"--file\""},
};

std::string joined(const std::vector<std::string_view>& args) {
    std::string text;
    for (auto a : args) text += std::string(a) + " ";
    return text;
}

// A piece that ends in "\n" must end the error.
bool holds(const std::string& error, const std::string& piece) {
    if (!piece.empty() && piece.back() == '\n') {
        std::string end = piece.substr(0, piece.size() - 1);
        return error.size() >= end.size() && error.compare(error.size() - end.size(), end.size(), end) == 0;
    }
    return error.find(piece) != std::string::npos;
}

template <class Parse>
void check_cases(const RequestCase* begin, const RequestCase* end, Parse parse) {
    for (const RequestCase* c = begin; c != end; ++c) {
        std::string error = parse(Arguments(c->args.begin(), c->args.end())).error;
        if (c->error.empty())
            EXPECT_EQ(error, "") << joined(c->args);
        else
            EXPECT_TRUE(holds(error, c->error)) << joined(c->args) << ": " << error;
    }
}

TEST(RequestParsers, ColourRequestsAreTakenOrRefusedWithTheirReason) {
    check_cases(std::begin(color_cases), std::end(color_cases), command_line::parse_color_request);
}

TEST(RequestParsers, KeyRequestsAreTakenOrRefusedWithTheirReason) {
    check_cases(std::begin(key_cases), std::end(key_cases), command_line::parse_key_request);
}

TEST(RequestParsers, TheResetTakesItsFileAndNothingElse) {
    check_cases(std::begin(file_cases), std::end(file_cases), command_line::parse_file_request);
}

TEST(RequestParsers, TheFileOptionIsItsPathInEitherSpelling) {
    for (auto args : {std::vector<std::string_view>{"--print", "--file", "/a/b"},
                      std::vector<std::string_view>{"--print", "--file=/a/b"}}) {
        auto request = command_line::parse_color_request(Arguments(args.begin(), args.end()));
        EXPECT_TRUE(request.file.given);
        EXPECT_EQ(request.file.path, "/a/b");
        EXPECT_FALSE(request.editor);
    }
}

TEST(RequestParsers, WithoutPrintSetOrDefaultsTheProgramItselfRuns) {
    struct Case {
        std::vector<std::string_view> args;
        bool program;
    };
    const Case cases[] = {{{}, true},           {{"--file", "x"}, true}, {{"--"}, true},
                          {{"--print"}, false}, {{"--defaults"}, false}, {{"--set", "help=1/1"}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(command_line::parse_color_request(Arguments(c.args.begin(), c.args.end())).editor, c.program)
            << joined(c.args);
    EXPECT_TRUE(command_line::parse_key_request({"--file", "x"}).dialogue);
    EXPECT_FALSE(command_line::parse_key_request({"--set", "q"}).dialogue);
}

}  // namespace
