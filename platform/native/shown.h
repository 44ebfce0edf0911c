// Arguments, paths and environment values as the programs' messages show
// them: a terminal takes a control byte as a command (a cursor move, a
// change of colours, a title), so none reaches it raw.
#pragma once

#include <string>
#include <string_view>

namespace native {

// `text` with every byte that a terminal could take for a command written
// as "\x" and two lower-case hex digits: the C0 controls 00-1f and DEL 7f;
// where the terminal's characters are UTF-8 (`utf8`), the C1 controls
// U+0080-U+009F (each of their two bytes) and every byte that belongs to
// no UTF-8 character (a lone 9b is CSI to some terminals); where they are
// not, every byte 80-9f, which such a terminal takes for a C1 control
// wherever it stands, inside a UTF-8 character too. "\" itself is written
// "\\", so that what is shown reads back as exactly one text. Any other
// character stays as it is.
std::string shown(std::string_view text, bool utf8);

// The same for the terminal of the locale the environment names
// (locale_is_utf8 over LC_ALL, LC_CTYPE and LANG); on Windows for its
// console in UTF-8, "\" kept (each machine defines it).
std::string shown(std::string_view text);

// shown(text, utf8) with "\" doubled or, where it separates the folders of
// a path (Windows), kept as it is.
std::string escaped(std::string_view text, bool utf8, bool backslash_doubled);

// Whether the terminal's characters are UTF-8, from the locale the
// environment names for them: the first of LC_ALL, LC_CTYPE and LANG that
// is set and not empty, UTF-8 when its character set (after the '.',
// before any '@') is UTF-8 however written ("UTF-8", "utf8"). The names are read as
// they stand, not looked up: loading the locale's tables would cost more
// than the rest of the start, and only the terminal's encoding matters.
bool locale_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang);

}  // namespace native
