// A run of cells for the machines that have no video buffer of an adapter
// (the simulated one and the Linux host): the pairs of video_store it
// stands for, so each machine's own checks and bookkeeping see every byte.
#include "platform/machine.h"

namespace machine {

void video_store_cells(uint16_t segment, uint16_t offset, const uint8_t* characters, uint16_t count,
                       uint8_t attribute) {
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t at = static_cast<uint16_t>(offset + 2 * i);
        video_store(segment, at, characters[i]);
        video_store(segment, static_cast<uint16_t>(at + 1), attribute);
    }
}

// No BIOS beneath: the console stores the blanks, through the checks above.
bool bios_blank_rows(uint16_t, uint8_t, uint8_t, uint8_t) {
    return false;
}

}  // namespace machine
