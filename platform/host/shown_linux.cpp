// On Linux "\" is a character of a name like any, and is doubled so that
// what is shown reads back as exactly one text; the terminal's characters
// are the locale's.
#include <stdlib.h>

#include "platform/native/shown.h"

std::string native::shown(std::string_view text) {
    return shown(text, locale_is_utf8(::getenv("LC_ALL"), ::getenv("LC_CTYPE"), ::getenv("LANG")));
}
