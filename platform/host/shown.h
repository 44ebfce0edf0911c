// Arguments, paths and environment values as the programs' messages show
// them: a terminal takes a control byte as a command (a cursor move, a
// change of colours, a title), so none reaches it raw.
#pragma once

#include <string>
#include <string_view>

namespace host {

// `text` with every byte that a terminal could take for a command written
// as "\x" and two lower-case hex digits: the C0 controls 00-1f, DEL 7f, the
// C1 controls U+0080-U+009F in UTF-8 (each of their two bytes) and every
// byte that belongs to no UTF-8 character (a lone 9b is CSI to some
// terminals). "\" itself is written "\\", so that what is shown reads back
// as exactly one text. Any other UTF-8 character stays as it is.
std::string shown(std::string_view text);

// `text` escaped as shown() escapes it, with "\" doubled or, where it
// separates the folders of a path (Windows), kept as it is: each machine's
// shown() is one of the two.
std::string escaped(std::string_view text, bool backslash_doubled);

}  // namespace host
