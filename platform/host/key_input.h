// The terminal as the PC's keyboard: where key bytes come from and the
// decoder that turns them into BIOS key words for the emulated PC's buffer.
#pragma once

#include "platform/host/key_decoder.h"

namespace host {

struct KeyInput {
    bool from_tty = false;  // standard input is the console: keys come from the terminal
    KeyDecoder decoder;
};

KeyInput& key_input();

// Sends what is not yet drawn, then waits until key bytes come (decoding
// them into the keyboard buffer), a lone Esc's delay runs out, a signal
// comes or `timeout_ms` pass (-1: no limit; 0: only a look).
void pump_keys(int timeout_ms);

}  // namespace host
