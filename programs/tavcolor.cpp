#include "color/editor_loop.h"

void program_main() {
    run_color_editor();
}
