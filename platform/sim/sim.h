// The simulated machine: every service of platform/machine.h as plain data
// that a test sets before a run and reads after it.
//
// A program's end (machine::terminate) throws ProgramEnded, which run()
// catches, so the test gets the exit status back with the screen, the files
// and every record of the run still in place. A run that waits for a key the
// test never typed, or for a clock that does not move, throws Stalled
// instead of hanging.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/emulated_pc/pc.h"
#include "platform/machine.h"

namespace sim {

struct ProgramEnded {
    int status;
};

struct Stalled : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Op { open, create, close, seek, read, write, commit, remove };

// Makes the `skip`+1-th call of `op` from now fail. With a critical code the
// call fails as the machine's INT 24h handler makes a hard error fail
// (error 83, the device code kept for critical_error()): answered "fail"
// from DOS 3.0 on, unwound to the program under DOS 2 (counted in
// Machine::hard_errors_unwound); a short write takes no byte and reports
// no error.
struct Fault {
    Op op;
    uint16_t dos_error = 0;
    uint8_t critical = machine::critical::none;
    int skip = 0;
    bool short_write = false;
};

struct ExecRecord {
    std::string path;
    std::vector<uint8_t> tail;  // length byte, text and carriage return
    machine::Fcb fcb1;
    machine::Fcb fcb2;
    std::vector<uint8_t> environment;
    int child_status = -1;    // -1: nothing ran
    int shrink_requests = 0;  // memory shrinks the machine had seen before this load
};

struct FileEvent {
    Op op;
    std::string path;            // as the program named it (open, create)
    uint32_t position;           // file position of a read or write
    std::vector<uint8_t> bytes;  // written bytes
    uint8_t access = 0;          // access code of an open
};

// Where the drives' files are: memory alone, where no run makes a
// file-system call (the tests run thousands of programs), or a folder on the
// host (drive X is the folder root/X), for a test that reads the drive with
// the host's own calls.
enum class Disk { memory, host_folder };

// A file the machine holds open for a program behind a DOS handle, and the
// access code it was opened with: on the host folder its descriptor, in
// memory its path and position.
struct OpenFile {
    int fd = -1;
    uint8_t access = 0;
    std::string path;       // normal DOS path (memory)
    uint32_t position = 0;  // memory
    // Writes still in DOS's buffers (Machine::deferred_write_fault).
    bool unflushed = false;
};

struct Process {
    std::string program_path;
    std::vector<uint8_t> environment;  // the block, program path included
    std::vector<machine::Handle> handles;
    uint16_t child_return_code = 0;  // of the child it ran last
};

// The machine is the PC it emulates with the script and the records of a
// test around it: the PC's own state (m.keys, m.color_video, m.cursor_row)
// is read and set by its own names.
struct Machine : emulated_pc::Pc {
    explicit Machine(Disk where = Disk::memory);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // ---- DOS
    machine::DosVersion version{5, 0};
    std::vector<std::string> environment{"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS"};
    std::string program_path = "C:\\TAVRO\\TAVCOLOR.COM";
    // When set, the environment block exactly as given (strings, the empty
    // string, the word and the path are then the test's business).
    std::vector<uint8_t> raw_environment;
    bool use_raw_environment = false;
    uint8_t drive = 2;                     // C
    std::string current_directory = "\\";  // of every drive
    const Disk disk;
    std::filesystem::path root;  // drive X is the folder root/X (host folder)
    // The memory disk, by normal DOS path ("C:\\TAVRO\\TAVDATA"); a drive's
    // root is its letter and colon.
    std::map<std::string, std::vector<uint8_t>> memory_files;
    std::set<std::string> memory_directories;
    std::set<std::string> read_only;  // DOS paths with the read-only attribute
    std::vector<Fault> faults;
    uint8_t last_critical = machine::critical::none;
    // Hard errors that DOS 2, which knows no "fail", left to a handler that
    // went back to the program itself instead of to DOS.
    int hard_errors_unwound = 0;
    // DOS 2 after such a hard error: it stays in its hard-error mode, in
    // which a further hard error is ignored without a word (the call
    // succeeds, its sectors untouched), until a call above 0Ch. Every
    // service this machine serves is one, and ends the mode as it begins.
    bool hard_error_mode = false;
    int hard_errors_ignored = 0;
    // A disk whose kernel takes every write into its buffers (the write
    // succeeds and the bytes are the program's to forget) and meets the
    // device condition given here only when the buffers go to the disk: at
    // the file's commit or close, which then fail with it, each time, while
    // the bytes never reach the file; a delete on it fails likewise.
    // critical::none: every write reaches the disk at once.
    uint8_t deferred_write_fault = machine::critical::none;
    // A disk with room for no file longer than this many bytes: a write
    // that would reach past it takes what fits, as DOS writes to a full
    // disk (and as Linux writes under a file-size limit).
    uint32_t file_size_limit = UINT32_MAX;
    std::vector<FileEvent> file_events;
    // Every open file, by handle; 0-4 are the standard handles, so the
    // first file opened gets 5. The machine's end closes what is left.
    std::map<machine::Handle, OpenFile> open_files;
    machine::Handle next_handle = 5;

    // ---- clock: hundredths of a second since midnight, moved by
    // clock_step at every read and by the time of every idle call with a
    // limit (unless clock_step is 0: the clock stands still); on_clock_read
    // sees every reading.
    uint32_t clock = 12 * 360000;
    uint32_t clock_step = 1;
    std::function<void(Machine&)> on_clock_read;
    std::vector<uint16_t> idles;  // the hundredths of every idle call, in order

    // ---- standard input and output
    bool stdin_console = true;
    bool stdout_console = true;
    std::string stdin_data;
    size_t stdin_position = 0;
    std::string stdout_data;  // every byte written to standard output
    uint8_t undone = 0;       // every undone bit the programs told

    // ---- processes
    std::vector<ExecRecord> execs;
    std::map<std::string, std::function<void()>> programs;  // by DOS path, upper case
    int shrink_requests = 0;
    std::vector<Process> processes;  // [0] is the program under test
    int handles_open_at_end = 0;     // left for DOS to close at the last end

    // ---- BIOS and display, beside the PC's own state
    std::vector<uint16_t> cursor_shapes_set;
    // Keys typed later: each arrives when the program has found the buffer
    // empty, as a user types after the screen asked.
    std::deque<uint16_t> later_keys;
    // Called when the program finds the keyboard buffer empty, before the
    // poll answers; it may type keys (a script that types as the program waits).
    std::function<void(Machine&)> on_empty_keyboard;
    int bells = 0;
    // IBM's Colour Graphics Adapter: a colour adapter whose BIOS answers
    // neither the EGA's nor the VGA's calls, and whose video memory shows
    // snow where the processor reaches it outside a retrace. Its status
    // port (3DAh) shows bit 0, the horizontal retrace, at two reads in
    // eight: every read moves the display on. An access to its page counts
    // as in a retrace when the last read showed one and no access has used
    // it since, and as snow otherwise. (The machine's side of it, the wait
    // before each access, is that of the DOS machine.)
    bool cga = false;
    int status_reads = 0;
    bool retrace_unused = false;
    int accesses_in_retrace = 0;
    int accesses_with_snow = 0;
    // Its display held off (machine::hold_display): the accesses then wait
    // for nothing and show no snow; a look for a key meanwhile is one the
    // user could not answer, since nothing shows.
    bool display_held = false;
    int accesses_with_display_off = 0;
    int key_looks_with_display_held = 0;

    // ---- the mouse driver (INT 33h), absent unless a test installs it.
    // Each event is the state of the buttons (bit 0 the left, bit 1 the
    // right) and the pointer's cell after it, in the BIOS's rows and columns
    // (from 0); it comes in order with the keys, after those typed before
    // it. While the driver's cursor shows (the program waits for a key or a
    // click) an event that is due comes before the next key; while it is
    // hidden, nobody looks at the mouse and a due event is lost.
    struct MouseEvent {
        uint8_t buttons;
        uint8_t row;
        uint8_t column;
        size_t after_keys;  // key words taken before it comes
    };
    bool mouse_driver = false;
    std::deque<MouseEvent> mouse_events;
    size_t keys_taken = 0;
    // The driver's calls in order: 'R' reset, 'S' show, 'H' hide.
    std::string mouse_calls;
    int mouse_cursor = -1;  // the driver's show counter: the cursor shows at 0
    bool mouse_was_reset = false;
    uint8_t mouse_buttons = 0;
    uint8_t press_row = 0;  // where the left button went down
    uint8_t press_column = 0;
    // Accesses to the video pages while the driver's cursor showed: each
    // would have met the cursor's attribute in the page.
    int accesses_under_mouse_cursor = 0;

    // Consecutive empty polls or unmoving clock reads before Stalled.
    int stall_limit = 200000;
    int idle_reads = 0;

    // ---- set-up helpers
    void monochrome();                         // CRT port B4h, video mode 7
    void type(const std::string& characters);  // one key stroke per byte
    void type_extended(uint8_t code);          // NUL + code
    void type_word(uint16_t word);
    void redirect_stdin(const std::string& data);
    void mouse(uint8_t buttons, uint8_t row, uint8_t column);  // after the keys typed so far

    // ---- files, by DOS path (host_path: on the host folder only)
    std::filesystem::path host_path(const std::string& dos_path) const;
    void write_file(const std::string& dos_path, const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> read_file(const std::string& dos_path) const;
    bool file_exists(const std::string& dos_path) const;
    void make_directory(const std::string& dos_path);

    // ---- screen
    emulated_pc::Page& video(uint16_t segment);
    emulated_pc::Page& console_video();         // of the video mode
    std::string row_text(int row);              // characters of a row (1-based)
    uint8_t attribute_at(int row, int column);  // 1-based
    uint8_t character_at(int row, int column);
};

// A fresh machine for every test; the previous one is gone.
Machine& fresh(Disk where = Disk::memory);
Machine& current();

// Runs a program to its end and returns its exit status.
int run(const std::function<void()>& program);

}  // namespace sim
