// The DOS services of platform/machine.h on Linux that need no file
// system: the drive, the clock, the memory and the program's end (the
// version and the environment block are platform/native/dos_services.cpp). The file services are in
// file_services.cpp, the standard handles in standard_handles.cpp,
// load-and-execute in child_program.cpp.
#include <stdlib.h>
#include <time.h>

#include <string>

#include "platform/host/created_files.h"
#include "platform/host/file_locks.h"
#include "platform/host/key_input.h"
#include "platform/host/standard_handles.h"
#include "platform/host/terminal.h"
#include "platform/host/write_all.h"
#include "platform/machine.h"
#include "platform/native/notes.h"
#include "platform/native/process.h"

namespace machine {

uint8_t current_drive() {
    return 2;
}

PathRules path_rules() {
    return PathRules{false, '/'};
}

TimeOfDay time_of_day() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    tm local{};
    ::localtime_r(&t.tv_sec, &local);
    return TimeOfDay{static_cast<uint8_t>(local.tm_hour), static_cast<uint8_t>(local.tm_min),
                     static_cast<uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec),
                     static_cast<uint8_t>(t.tv_nsec / 10000000)};
}

void idle(uint16_t hundredths) {
    // Asleep in the kernel until a key, a signal or the time is up; the
    // settings file is no longer the program's alone meanwhile.
    host::unlock_files();
    host::pump_keys(hundredths == wait_for_input ? -1 : hundredths * 10);
}

uint16_t shrink_memory() {
    return 0;
}

void terminate(uint8_t status) {
    host::flush_stdout();
    // On the screen only the error report ends with a status other than 0.
    host::release_terminal(status != 0);
    const std::string& line = native::notes().farewell;
    if (!line.empty()) host::write_all(2, line.data(), line.size());
    host::tell_made_file();
    ::exit(status);
}

}  // namespace machine
