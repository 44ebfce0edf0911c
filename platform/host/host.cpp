// The Linux machine's state, one struct a concern, which the services work on.
#include "platform/emulated_pc/pc.h"
#include "platform/host/key_input.h"
#include "platform/host/notes.h"
#include "platform/host/process.h"
#include "platform/host/standard_handles.h"
#include "platform/host/terminal.h"

namespace host {

namespace {

Terminal the_terminal;
KeyInput the_key_input;
emulated_pc::Pc the_pc;
StandardHandles the_standard_handles;
Process the_process;
Notes the_notes;

}  // namespace

Terminal& terminal() {
    return the_terminal;
}
KeyInput& key_input() {
    return the_key_input;
}
StandardHandles& standard_handles() {
    return the_standard_handles;
}
Process& process() {
    return the_process;
}
Notes& notes() {
    return the_notes;
}

}  // namespace host

emulated_pc::Pc& emulated_pc::machine_pc() {
    return host::the_pc;
}
