// The notice on a console window smaller than the PC's 80 x 25 page: the
// part that fits is shown, and the top row says so, right-aligned, where
// neither program draws (the first row of TAVCOLOR's and of TAVROKEY's
// screen is blank), in black on light grey.
#pragma once

#include <string>

namespace pc_console {

constexpr unsigned char size_notice_attribute = 0x70;

// The text of the notice on a window of `columns` x `rows`, with `free`
// blanks at the end of its top row: the longest of the texts that fits
// into those blanks, so as to hide nothing drawn there; when none does,
// the longest that fits at all. Empty when the window holds the page or
// no text fits. `times` is the sign between the numbers.
std::u32string size_notice(int columns, int rows, int free, char32_t times);

}  // namespace pc_console
