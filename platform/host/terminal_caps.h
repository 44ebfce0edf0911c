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

}  // namespace host
