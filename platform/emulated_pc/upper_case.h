// Upper case as DOS makes it of names: letter by letter, a-z only; every
// other byte, those above 127 among them, stays as it is.
#pragma once

#include <string>

namespace emulated_pc {

constexpr char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string upper(std::string text) {
    for (char& c : text) c = upper(c);
    return text;
}

}  // namespace emulated_pc
