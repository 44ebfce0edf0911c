// TAVCOLOR: edits the colours of TAVRO's four types of text.
#include "core/common/program.h"
#include "core/tavcolor/editor_loop.h"

extern const ProgramAbout program_about = {"TAVCOLOR edits the colours of TAVRO's four types of text", false};

void program_main() {
    run_color_editor();
}
