#include "reset/color_reset.h"

#include "common/program_end.h"
#include "platform/machine.h"
#include "reset/command_interpreter.h"
#include "reset/reset_marker.h"

void run_color_reset() {
    // First of all, so that the interpreter and TAVCOLOR find room to load.
    machine::shrink_memory();
    uint8_t undone = write_reset_marker();
    // Runs whatever became of the marker.
    undone |= run_through_interpreter(color_editor_command);
    machine::tell_undone(undone);
    machine::terminate(undone != 0 ? exit_failed : exit_normal);
}
