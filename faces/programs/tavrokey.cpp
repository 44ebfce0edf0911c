// TAVROKEY: chooses TAVRO's trigger key.
#include "core/common/program.h"
#include "core/tavrokey/trigger_key_editor.h"

extern const ProgramAbout program_about = {"TAVROKEY shows and stores TAVRO's trigger key", false};

void program_main() {
    run_trigger_key_editor();
}
