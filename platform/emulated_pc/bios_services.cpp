// The BIOS services of platform/machine.h that read the emulated PC alone,
// the same on every machine that emulates one. Those that change it, or
// wait for it, are each machine's own (its bios_services.cpp).
#include "platform/emulated_pc/pc.h"
#include "platform/machine.h"

namespace machine {

using emulated_pc::machine_pc;

uint8_t bios_data_byte(uint16_t offset) {
    return emulated_pc::bios_data_byte(machine_pc(), offset);
}

VideoState video_state() {
    return VideoState{machine_pc().video_mode, machine_pc().columns};
}
bool is_ega() {
    return machine_pc().ega;
}

CursorPosition cursor_position() {
    return {machine_pc().cursor_row, machine_pc().cursor_column};
}
uint16_t cursor_shape() {
    return machine_pc().cursor_shape;
}

}  // namespace machine
