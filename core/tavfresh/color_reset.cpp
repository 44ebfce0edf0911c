#include "core/tavfresh/color_reset.h"

#include "core/common/program.h"
#include "core/common/program_end.h"
#include "core/tavfresh/command_interpreter.h"
#include "core/tavfresh/reset_marker.h"
#include "platform/machine.h"

void run_color_reset() {
    // First of all, so that the interpreter and TAVCOLOR find room to load.
    machine::shrink_memory();
    uint8_t undone = write_reset_marker();
    // Runs whatever became of the marker's write; a file that did not keep
    // a marker it took would have TAVCOLOR read what the disk never got.
    if ((undone & undone::marker_not_kept) == 0) undone |= run_through_interpreter(color_editor_command);
    tell_undone(undone);
    machine::terminate(undone != 0 ? exit_failed : exit_normal);
}
