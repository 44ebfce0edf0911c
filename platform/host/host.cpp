// The Linux machine's state, one struct a concern, which the services work
// on; the process and the notes (platform/native/) are the command-line
// face's too.
#include "platform/emulated_pc/pc.h"
#include "platform/host/key_input.h"
#include "platform/host/open_files.h"
#include "platform/host/standard_handles.h"
#include "platform/host/terminal.h"
#include "platform/native/notes.h"
#include "platform/native/process.h"

namespace host {

namespace {

Terminal the_terminal;
KeyInput the_key_input;
emulated_pc::Pc the_pc;
StandardHandles the_standard_handles;
std::map<uint16_t, OpenFile> the_open_files;
native::Process the_process;
native::Notes the_notes;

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
std::map<uint16_t, OpenFile>& open_files() {
    return the_open_files;
}

}  // namespace host

native::Process& native::process() {
    return host::the_process;
}
native::Notes& native::notes() {
    return host::the_notes;
}

emulated_pc::Pc& emulated_pc::machine_pc() {
    return host::the_pc;
}
