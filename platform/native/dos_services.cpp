// The DOS services of platform/machine.h that both native machines (Linux,
// Windows) give alike: the version of a DOS that gives the program's path
// in its environment, and the environment block the machine's start laid
// out in the process (process.h).
#include "platform/machine.h"
#include "platform/native/process.h"

namespace machine {

DosVersion dos_version() {
    return DosVersion{5, 0};
}

uint8_t environment_byte(uint32_t offset) {
    const auto& block = native::process().environment;
    return offset < block.size() ? block[offset] : 0;
}

}  // namespace machine
