// TAVROKEY: chooses TAVRO's trigger key.
#include "triggerkey/trigger_key_editor.h"

void program_main() {
    run_trigger_key_editor();
}
