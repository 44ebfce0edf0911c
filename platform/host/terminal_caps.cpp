#include "platform/host/terminal_caps.h"

#include <ctype.h>
#include <string.h>

// <term.h> defines capability names as macros (lines, columns, bell, ...):
// it is included here only, after everything else.
#include <curses.h>
#include <term.h>

namespace host {

namespace {

// The key word has the scan code in its high byte and the character in its low byte: kent's 0xE00D
// carries a carriage return, 0x0D.
struct KeyCap {
    const char* name;
    uint16_t key;
};

// Capabilities of the keys the PC keyboard has, with their BIOS words.
constexpr KeyCap key_caps[] = {
    {"kf1", 0x3B00},   {"kf2", 0x3C00},   {"kf3", 0x3D00}, {"kf4", 0x3E00},   {"kf5", 0x3F00},   {"kf6", 0x4000},
    {"kf7", 0x4100},   {"kf8", 0x4200},   {"kf9", 0x4300}, {"kf10", 0x4400},  {"kf11", 0x8500},  {"kf12", 0x8600},
    {"khome", 0x4700}, {"kcuu1", 0x4800}, {"kpp", 0x4900}, {"kcub1", 0x4B00}, {"kb2", 0x4C00},   {"kcuf1", 0x4D00},
    {"kend", 0x4F00},  {"kcud1", 0x5000}, {"knp", 0x5100}, {"kich1", 0x5200}, {"kdch1", 0x5300}, {"kcbt", 0x0F00},
    {"ka1", 0x4700},   {"ka3", 0x4900},   {"kc1", 0x4F00}, {"kc3", 0x5100},   {"kent", 0xE00D},
};

// tigetstr gives null for a capability the entry lacks and -1 for a name that is no string
// capability; neither may be dereferenced.
bool usable(const char* s) {
    return s != nullptr && s != reinterpret_cast<const char*>(-1) && s[0] != 0;
}

}  // namespace

TerminalCaps read_terminal_caps(int fd) {
    TerminalCaps caps;
    int status = 0;
    // With a status pointer passed, setupterm returns on failure instead of printing a message and
    // exiting.
    if (setupterm(nullptr, fd < 0 ? 1 : fd, &status) != OK) return caps;  // xterm's answers
    int n = tigetnum(const_cast<char*>("colors"));
    // A missing count comes back negative and becomes 0, which start_machine takes as monochrome
    // (below 8).
    caps.colors = n < 0 ? 0 : n;
    caps.cursor_addressing = usable(tigetstr(const_cast<char*>("cup")));
    const char* ss = tigetstr(const_cast<char*>("Ss"));
    caps.cursor_styles = usable(ss);
    caps.attributes = {usable(tigetstr(const_cast<char*>("bold"))), usable(tigetstr(const_cast<char*>("smul"))),
                       usable(tigetstr(const_cast<char*>("blink"))), usable(tigetstr(const_cast<char*>("rev")))};
    const char* bel = tigetstr(const_cast<char*>("bel"));
    caps.bell_bytes = usable(bel) ? bel : "";
    caps.erase_display = usable(tigetstr(const_cast<char*>("ed"))) || usable(tigetstr(const_cast<char*>("clear")));
    caps.erase_line = usable(tigetstr(const_cast<char*>("el")));
    caps.erase_characters = usable(tigetstr(const_cast<char*>("ech")));
    caps.bce = tigetflag(const_cast<char*>("bce")) > 0;
    caps.mouse_key = usable(tigetstr(const_cast<char*>("kmous")));
    for (const KeyCap& k : key_caps) {
        const char* s = tigetstr(const_cast<char*>(k.name));
        // Only escape sequences: single bytes (Backspace as ^H or ^?) are
        // decoded the same on every terminal.
        if (usable(s) && s[0] == '\x1b' && s[1] != 0) caps.keys.emplace_back(s, k.key);
    }
    // This frees the strings tigetstr returned, so it follows the last lookup; the bell and keys
    // are copies by now.
    del_curterm(cur_term);
    return caps;
}

}  // namespace host
