// What the terminal can do, from its terminfo entry (libtinfo), with
// xterm's answers where the entry cannot be read.
#pragma once

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/host/sgr.h"

namespace host {

struct TerminalCaps {
    int colors = 8;
    bool cursor_styles = true;
    Attributes attributes;          // bold, underline, blink, reverse video
    bool cursor_addressing = true;  // the terminal can move the cursor to a row and column
    std::string bell_bytes = "\a";
    // Erasing the screen, to the end of a line, n characters; whether
    // erased cells take the background in force (bce).
    bool erase_display = true;
    bool erase_line = true;
    bool erase_characters = true;
    bool bce = true;
    bool mouse_key = false;  // kmous: the terminal reports the mouse
    // Key sequences of the entry and the key words they stand for.
    std::vector<std::pair<std::string, uint16_t>> keys;
};

// Reads the entry of $TERM for the terminal on `fd` (-1: none).
TerminalCaps read_terminal_caps(int fd);

// Whether the terminal's characters are UTF-8, from the locale the
// environment names for them: the first of LC_ALL, LC_CTYPE and LANG that
// is set and not empty, UTF-8 when its character set (after the '.',
// before any '@') is UTF-8 however written ("UTF-8", "utf8"). The names are read as
// they stand, not looked up: loading the locale's tables would cost more
// than the rest of the start, and only the terminal's encoding matters.
bool locale_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang);

}  // namespace host
