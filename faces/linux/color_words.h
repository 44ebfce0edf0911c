// The words of TAVCOLOR's command line: the four types of text and the
// sixteen colours of the PC's text palette, by number or by name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/tavcolor/color_table.h"

namespace command_line {

constexpr int color_count = 16;

// The palette's colours by number: 0-7, then their bright forms.
inline constexpr std::string_view color_names[color_count] = {
    "black",     "blue",       "green",       "cyan",       "red",       "magenta",       "brown",  "light grey",
    "dark grey", "light blue", "light green", "light cyan", "light red", "light magenta", "yellow", "white",
};
static_assert(color_names[6] == "brown" && color_names[14] == "yellow" && color_names[15] == "white");

// Stands for every number from itself on: far above any colour.
constexpr int too_large_color = 10000;

// A colour given by its number (decimal digits, as many as given) or its
// name in any case, a blank, "-" or "_" or nothing between its words,
// "gray" for "grey": "14", "0014", "Yellow", "light-grey", "lightgray".
// The number is not checked against any range; one above too_large_color
// reads as too_large_color. None for anything else.
std::optional<int> color_of_word(std::string_view word);

// The colour as --print shows it: "14 (yellow)", or the number alone
// outside 0-15.
std::string color_text(int number);

// The type named by the first word of its name, in any case: "bright",
// "Help". None for anything else.
std::optional<TextType> type_of_word(std::string_view word);

// That first word in lower case: "bright", "highlighted".
std::string type_word(TextType type);

}  // namespace command_line
