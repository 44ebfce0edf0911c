// TAVFRESH: restores TAVRO's default colours.
#include "core/common/program.h"
#include "core/tavfresh/color_reset.h"

extern const ProgramAbout program_about = {"TAVFRESH restores TAVRO's default colours", true, true};

void program_main() {
    run_color_reset();
}
