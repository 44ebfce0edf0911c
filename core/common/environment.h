// The program's environment block, read through machine::environment_byte:
// NUL-terminated strings closed by an empty one, a 16-bit word, then the
// program's path (DOS 3.0 on). Every walk ends at the block's end at the
// latest, since the bytes past it read as 0 (on DOS from
// machine::environment_limit on, whatever lies there). The walks are
// defined here, in line: each program calls each of them from one place,
// which takes it in, so they cost a .COM program no call.
#pragma once

#include <stdint.h>

#include "platform/machine.h"

namespace environment_detail {

// The word between the strings and the program's path.
constexpr uint16_t word_size = 2;

// The offset of the string after the one at `at`.
inline uint32_t next_string(uint32_t at) {
    while (machine::environment_byte(at) != 0) ++at;
    return at + 1;
}

}  // namespace environment_detail

// The offset of the value of the first string that begins exactly with
// `prefix` ("NAME="), or 0 when none does. Only the strings are searched,
// never the program's path behind them.
inline uint32_t find_environment_value(const char* prefix) {
    for (uint32_t at = 0; machine::environment_byte(at) != 0; at = environment_detail::next_string(at)) {
        // Each string on its own: a mismatch stops at its NUL at the latest.
        uint32_t same = 0;
        while (prefix[same] != 0 && machine::environment_byte(at + same) == static_cast<uint8_t>(prefix[same])) ++same;
        if (prefix[same] == 0) return at + same;
    }
    return 0;
}

// The offset of the program's path: behind the empty string that closes the
// strings and the word after it.
inline uint32_t program_path_offset() {
    uint32_t at = 0;
    while (machine::environment_byte(at) != 0) at = environment_detail::next_string(at);
    return at + 1 + environment_detail::word_size;
}
