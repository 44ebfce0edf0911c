// TAVFRESH: restores TAVRO's default colours.
#include "reset/color_reset.h"

void program_main() {
    run_color_reset();
}
