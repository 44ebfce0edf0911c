// The Linux machine's one state, which every service works on.
#include "platform/host/host.h"

namespace host {

namespace {

Host the_host;

}  // namespace

Host& machine_state() {
    return the_host;
}

std::array<uint8_t, 4000>& console_video() {
    return the_host.monochrome ? the_host.mono_video : the_host.color_video;
}

}  // namespace host
