// Records 48-83 as TAVCOLOR writes them: twelve three-digit fields, the
// foreground and background of Bright, Normal, Help and Highlighted, then
// the attribute bytes of Bright, Normal, Highlighted and Normal.
#pragma once

#include <string>

#include "scenario.h"

namespace dosbox {

inline const char* colour_defaults = "014001007001015001000003030023048023";
inline const char* monochrome_defaults = "015000007000001000000007015007112007";

inline std::string defaults_of(MachineType type) {
    return type == MachineType::hercules ? monochrome_defaults : colour_defaults;
}

}  // namespace dosbox
