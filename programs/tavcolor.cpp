// TAVCOLOR: edits the colours of TAVRO's four types of text.
#include "color/editor_loop.h"
#include "platform/machine.h"

extern const machine::ProgramAbout program_about = {"TAVCOLOR edits the colours of TAVRO's four types of text", false};

void program_main() {
    run_color_editor();
}
