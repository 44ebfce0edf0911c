// On Linux "\" is a character of a name like any, and is doubled so that
// what is shown reads back as exactly one text.
#include "platform/host/shown.h"

std::string host::shown(std::string_view text) {
    return escaped(text, true);
}
