// What the 386 programs do with the time they wait: nothing of their own;
// their code runs as it is.
#pragma once

#include <stdint.h>

namespace dos {

inline bool use_idle_time(uint16_t) {
    return false;
}

}  // namespace dos
