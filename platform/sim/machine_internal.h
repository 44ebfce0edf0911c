// The parts of the scripted machine (machine.cpp) that its DOS services
// (dos_services.cpp) and BIOS services (bios_services.cpp) work with.
#pragma once

#include <string>

#include "platform/emulated_pc/upper_case.h"
#include "platform/sim/sim.h"

namespace sim {

using emulated_pc::upper;

// A DOS path in its one spelling: drive letter, "\" and the components from
// the root, the current directory and "." and ".." resolved, upper case.
std::string normal(const Machine& m, const std::string& path);

// The running process; the program under test when nothing was loaded.
Process& process();

// Takes the fault that fires on this call of `op`, if any.
bool take_fault(Machine& m, Op op, Fault& out);
// A fault's error as the DOS call returns it; 0 for a hard error that DOS
// 2's hard-error mode ignores.
uint16_t fault_error(Machine& m, const Fault& f);
// The error of writes of `f` still in DOS's buffers as they go to the
// disk (Machine::deferred_write_fault); 0 when there are none.
uint16_t flush_error(Machine& m, OpenFile& f);

// Closes `h` if it is open; a handle not open is left alone.
void close_handle(Machine& m, machine::Handle h);

// ---- the drives (disk.cpp), on the host folder or in memory alike
enum class PathKind { missing, file, directory };
PathKind path_kind(const Machine& m, const std::string& dos_path);
// Whether the folder that would hold `dos_path` exists.
bool parent_exists(const Machine& m, const std::string& dos_path);
// Opens (O_CREAT | O_TRUNC: creates or empties) the file at `dos_path`
// into `f`; false when the host refuses.
bool disk_open(Machine& m, const std::string& dos_path, int flags, OpenFile& f);
void disk_close(OpenFile& f);
bool disk_remove(Machine& m, const std::string& dos_path);
// As lseek, read and write: -1 for a failure.
int64_t disk_seek(Machine& m, OpenFile& f, int64_t offset, int whence);
int64_t disk_read(Machine& m, OpenFile& f, void* buffer, uint16_t count);
int64_t disk_write(Machine& m, OpenFile& f, const void* buffer, uint16_t count);

// Whether the next mouse event of the script comes before the next key.
bool mouse_event_due(const Machine& m);

// Counts a poll that found nothing to do; too many in a row throw Stalled
// with `what`.
void note_idle(Machine& m, const char* what);

}  // namespace sim
