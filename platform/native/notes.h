// What a native machine (Linux, Windows) notes of a run for the lines the
// command-line face writes on standard error: the program's name and path,
// what went wrong last, and the report the run kept.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace native {

// How long a read or write waits at most for the locks of a file that
// another program holds, before it fails as a lock violation.
constexpr int lock_wait_ms = 2000;

// Why a file call failed where the errno would not tell it truly: the
// entry is no file of records, a link is not followed, or the path names
// another file than the one opened.
enum class FileProblem : uint8_t {
    none,               // the errno tells it
    fifo,               // a FIFO: it holds no records, and opening it could wait
    socket,             // a socket, likewise
    terminal,           // a terminal: its "records" are the keys the user types
    device,             // any other device: it keeps no records (/dev/null takes every write)
    kernel_file,        // a file of the kernel's own file systems (proc, sysfs, ...)
    dangling_link,      // a symbolic link to nothing: nothing is made through it
    planted_link,       // a link of another user in a sticky directory all may write to
    planted_hard_link,  // a file of several names, one in a sticky directory all may write to
    locked,             // another program held its lock for all of lock_wait_ms
    not_opened,         // the path names another file than the one opened now
};

struct Notes {
    std::string program_name;  // "tavcolor": the program's name on Linux, which each line begins with
    std::string program_path;  // the running program, as its environment block gives it
    std::string failed_path;   // the file of the last file call that failed
    int failed_errno = 0;      // its reason; 0 once a later open succeeded
    int exec_errno = 0;        // why the last load-and-execute did not start
    std::string farewell;      // written to standard error once the terminal is released
    // Without the terminal (the options' runs) DOS's standard output, which
    // only the error report writes to, is kept here rather than written:
    // the run's one line on standard error names the file and the reason
    // instead.
    bool stdout_kept = false;
    std::string kept_output;
    // The file this run made (dos_create), by its path and identity, for
    // the line that says so at the end (on Linux, tell_made_file); empty: none.
    std::string made_path;
    uint64_t made_device = 0;
    uint64_t made_inode = 0;
    // The settings file as the user named it to a run without the terminal
    // (the options' runs), which its line names it as; empty otherwise.
    std::string given_path;
    // The reason of the last file call that failed, where failed_errno is
    // not the true one.
    FileProblem failed_problem = FileProblem::none;
};

Notes& notes();

// What the first records of a file the run made hold, in words: "with the
// display's default colours", "with the trigger key F2", "with the reset
// marker". `monochrome`: the display is a monochrome one. Defined by the
// command-line face, which knows the records' meaning
// (faces/linux/made_file.cpp).
std::string made_file_holds(const std::vector<uint8_t>& records, bool monochrome);

}  // namespace native
