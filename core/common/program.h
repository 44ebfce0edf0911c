// What a program is to the machine's start code, and what it tells of a
// run that did not do all it was for. The entry of each program
// (faces/programs/) defines program_about and program_main; the face of
// each machine defines tell_undone.
#pragma once

#include <stdint.h>

// What a program says of itself when asked (/? on DOS, --help on Linux).
struct ProgramAbout {
    // The program's name as DOS spells it, a blank and what it does:
    // "TAVFRESH restores TAVRO's default colours". Linux writes the name in
    // lower case.
    const char* line;
    bool tavdata_of_current_directory;  // TAVFRESH's; the others use their own directory's
    // TAVFRESH's: it runs the command interpreter, so a run of it beneath
    // itself would start it again without end, which the Linux start code
    // refuses.
    bool runs_interpreter = false;
};

// Each program's words about itself, defined once in faces/programs/.
extern const ProgramAbout program_about;

// The program itself, defined once per program in faces/programs/. Each
// machine's start code (main() on Linux, the .COM start code on DOS)
// prepares the machine and calls it; it ends through machine::terminate.
[[noreturn]] void program_main();

// What a run left undone, for a face that has a place to say so beside the
// screen: on Linux one line on standard error as the program ends. DOS has
// no such place, and its face tells nothing. `what` is 0 or more of these
// bits; 0 tells nothing anywhere.
namespace undone {
constexpr uint8_t file_operation = 0x01;        // the run ended through the error report
constexpr uint8_t reset_marker = 0x02;          // the reset marker did not reach "tavdata"
constexpr uint8_t no_interpreter = 0x04;        // the environment holds no "COMSPEC="
constexpr uint8_t interpreter_too_long = 0x08;  // COMSPEC's value is too long to be a path
constexpr uint8_t interpreter_start = 0x10;     // load-and-execute of the interpreter failed
// The interpreter ran and gave back a return code other than 0: its
// command failed, or it ended by Ctrl+C (on Linux a signal) or a hard error.
constexpr uint8_t interpreter_failed = 0x20;
// With reset_marker: the marker was written, but the file's commit or close
// failed (a disk that reports its fault only as DOS's buffers go out), so
// nothing was started.
constexpr uint8_t marker_not_kept = 0x40;
}  // namespace undone
void tell_undone(uint8_t what);
