// Where --help says a program's manual page is to be read.
#pragma once

#include <string>

namespace command_line {

// How to read the page NAME.1 of the program in `directory` (empty where
// the program's path is not known). On Linux (manual.cpp): "man NAME"
// where man finds it; "man PATH" for the page in man1/ beside the program
// (an unpacked archive); else, on lines of their own within 80 columns,
// that man does not find it and how to read it or show man where it lies.
// On Windows
// (manual_windows.cpp): the path of its text NAME.txt beside the program,
// else where that text is shipped. Control bytes of a path in it are shown
// as \xHH.
std::string manual(const std::string& name, const std::string& directory);

}  // namespace command_line
