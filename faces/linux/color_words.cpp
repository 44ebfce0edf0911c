/*
 * Matches typed words against the names of colours and types by folding both sides to one form, so
 * that case, blanks and dashes make no difference. The lookups give nothing for an unknown word
 * and leave the message, and for colours the range check, to the caller.
 */
#include "faces/linux/color_words.h"

#include <algorithm>

#include "core/tavcolor/editor_screen.h"

namespace command_line {

namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Lower case, without the marks between words, "gray" as "grey".
std::string folded(std::string_view word) {
    std::string out;
    for (char c : word)
        if (c != ' ' && c != '-' && c != '_') out += lower(c);
    // Each pass turns one "gray" into "grey", which no longer matches, so searching again from the
    // start comes to an end.
    for (size_t at = out.find("gray"); at != std::string::npos; at = out.find("gray")) out[at + 2] = 'e';
    return out;
}

}  // namespace

std::optional<int> color_of_word(std::string_view word) {
    // One character that is no digit settles it for the rest of the word, so "14x" is looked up as
    // a name; an empty word does not count as a number.
    bool digits = !word.empty();
    int value = 0;
    for (char c : word) {
        digits = digits && c >= '0' && c <= '9';
        // A number of any length: past too_large_color it stays there, so
        // no count of digits overflows it.
        if (digits) value = std::min(value * 10 + (c - '0'), too_large_color);
    }
    if (digits) return value;
    std::string name = folded(word);
    for (int n = 0; n < color_count; ++n)
        if (!name.empty() && folded(color_names[n]) == name) return n;
    return std::nullopt;
}

std::string color_text(int number) {
    std::string text = std::to_string(number);
    if (number >= 0 && number < color_count) text += " (" + std::string(color_names[number]) + ")";
    return text;
}

std::string type_word(TextType type) {
    std::string_view name = type_name(type);
    return folded(name.substr(0, name.find(' ')));
}

std::optional<TextType> type_of_word(std::string_view word) {
    for (int k = Bright; k <= Highlighted; ++k)
        if (type_word(static_cast<TextType>(k)) == folded(word)) return static_cast<TextType>(k);
    return std::nullopt;
}

}  // namespace command_line
