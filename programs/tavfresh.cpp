// TAVFRESH: restores TAVRO's default colours.
#include "platform/machine.h"
#include "reset/color_reset.h"

extern const machine::ProgramAbout program_about = {"TAVFRESH restores TAVRO's default colours", true};

void program_main() {
    run_color_reset();
}
