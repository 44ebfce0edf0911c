// The keys of a US PC keyboard behind the words of a key script: which key
// (QEMU's name of it, a "qcode") is pressed, with which shift key, and the
// word the BIOS's keyboard handler makes of its scan codes. A key script
// writes a character without a scan code; a real keyboard gives it the
// scan code of its key, and a run on a real BIOS feeds the simulated
// machine that word too.
#pragma once

#include <cstdint>
#include <optional>

struct PcKey {
    uint16_t word;         // the BIOS word: scan code high, character low
    const char* qcode;     // the key
    const char* modifier;  // held down with it ("shift", "alt"), or null
};

// The key that types the script's word `word`: a character by its
// character alone, any other word exactly; none when no key of the
// keyboard types it.
std::optional<PcKey> pc_key(uint16_t word);

// The word the BIOS gives for the key that types `word`: `word` itself
// when no key types it.
uint16_t typed_word(uint16_t word);
