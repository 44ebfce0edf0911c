// TAVROKEY: chooses TAVRO's trigger key.
#include "platform/machine.h"
#include "triggerkey/trigger_key_editor.h"

extern const machine::ProgramAbout program_about = {"TAVROKEY shows and stores TAVRO's trigger key", false};

void program_main() {
    run_trigger_key_editor();
}
