// The machine beneath the programs, in DOS's own terms.
//
// Every service the core needs of the operating system, the BIOS and the
// text adapter is declared here once. Each machine (sim/, host/, dos/)
// implements all of it, the DOS services in dos_services.cpp (host/ splits
// them further: files, standard handles, child program) and the BIOS and
// video services in bios_services.cpp of its own folder; the two that
// emulate a PC (sim/, host/) take what they do alike from
// platform/emulated_pc/. The build links exactly one machine, so the core
// calls these as plain functions with no indirection.
//
// Conventions: DOS services return a DOS error code (0 = success, otherwise
// the value DOS leaves in AX with the carry flag set). Screen rows and
// columns here are the BIOS's, counted from 0.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace machine {

// ---------------------------------------------------------------- DOS errors
namespace dos_error {
constexpr uint16_t none = 0;
constexpr uint16_t invalid_function = 1;
constexpr uint16_t file_not_found = 2;
constexpr uint16_t path_not_found = 3;
constexpr uint16_t too_many_open_files = 4;
constexpr uint16_t access_denied = 5;
constexpr uint16_t invalid_handle = 6;
constexpr uint16_t insufficient_memory = 8;
constexpr uint16_t invalid_access_code = 12;
constexpr uint16_t invalid_drive = 15;
// 19-33: the hard-error conditions, as DOS reports them when a critical
// error is failed: error = 19 + critical-error code, up to the sharing
// (32) and lock (33) violations.
constexpr uint16_t write_protected = 19;
constexpr uint16_t general_failure = 31;
constexpr uint16_t sharing_violation = 32;
constexpr uint16_t lock_violation = 33;
// The file system refuses access for a reason other than a full directory
// (DOS uses it for network drives; the Linux host for permission bits).
constexpr uint16_t network_access_denied = 65;
constexpr uint16_t cannot_make_directory_entry = 82;
// The call failed because the critical-error handler answered "fail";
// critical_error() tells which device condition it was.
constexpr uint16_t fail_on_int24 = 83;
}  // namespace dos_error

// Device error codes handed to the critical-error handler (low byte of DI).
namespace critical {
constexpr uint8_t write_protected = 0x00;
constexpr uint8_t unknown_unit = 0x01;
constexpr uint8_t drive_not_ready = 0x02;
constexpr uint8_t unknown_command = 0x03;
constexpr uint8_t crc_error = 0x04;
constexpr uint8_t seek_error = 0x06;
constexpr uint8_t unknown_media = 0x07;
constexpr uint8_t sector_not_found = 0x08;
constexpr uint8_t write_fault = 0x0A;
constexpr uint8_t read_fault = 0x0B;
constexpr uint8_t general_failure = 0x0C;
// Another program holds the file with sharing or lock restrictions (DOS 3.0
// on, with SHARE).
constexpr uint8_t sharing_violation = 0x0D;
constexpr uint8_t lock_violation = 0x0E;
constexpr uint8_t none = 0xFF;
}  // namespace critical

// ---------------------------------------------------------------- DOS
struct DosVersion {
    uint8_t major;
    uint8_t minor;
};
DosVersion dos_version();  // INT 21h AH=30h

// Byte `offset` of the program's environment block (PSP:2Ch): NUL-terminated
// strings closed by an empty one, then a 16-bit word, then the program's
// path (DOS 3.0 on). Offsets past the block read as 0; so do those from
// environment_limit on, on DOS and the simulated machine.
uint8_t environment_byte(uint32_t offset);
// DOS keeps an environment block within 32 KiB, and the simulated machine
// lays one out as DOS does. The Linux machine's block holds every string
// the kernel passed, however long: a variable left out would be a
// variable that is not set. Offsets are 32 bits wide for it.
constexpr uint16_t environment_limit = 0x8000;

uint8_t current_drive();  // INT 21h AH=19h: 0 = A

// How the machine writes a path: DOS and the simulated machine use drive
// letters and "\", the Linux host "/" and no drives.
struct PathRules {
    bool drive_letters;
    char separator;
};
PathRules path_rules();

using Handle = uint16_t;

// Access codes of INT 21h AH=3Dh; the sharing bits (4-6) stay 0, which is
// compatibility mode: no sharing restrictions requested.
namespace access {
constexpr uint8_t read_only = 0;
constexpr uint8_t write_only = 1;
constexpr uint8_t read_write = 2;
}  // namespace access

struct DosResult {
    uint16_t error;  // 0 on success
    uint16_t value;  // handle, or bytes moved
};
struct SeekResult {
    uint16_t error;
    uint32_t position;
};
namespace seek_from {
constexpr uint8_t start = 0;
constexpr uint8_t current = 1;
constexpr uint8_t end = 2;
}  // namespace seek_from

DosResult dos_open(const char* path, uint8_t access_code);               // AH=3Dh
DosResult dos_create(const char* path, uint16_t attributes);             // AH=3Ch
uint16_t dos_close(Handle handle);                                       // AH=3Eh
SeekResult dos_seek(Handle handle, uint32_t offset, uint8_t origin);     // AH=42h
DosResult dos_read(Handle handle, void* buffer, uint16_t count);         // AH=3Fh
DosResult dos_write(Handle handle, const void* buffer, uint16_t count);  // AH=40h
// Makes what the handle wrote reach the disk: AH=68h from DOS 3.3 on;
// before it, a duplicate of the handle (AH=45h) closed (AH=3Eh), which
// flushes the file as a close does and leaves the handle open. A disk that
// takes writes into DOS's buffers reports its fault only here, or at the
// close.
uint16_t dos_commit(Handle handle);
uint16_t dos_delete(const char* path);  // AH=41h

// The device error code of the last hard error that the machine failed
// on the program's behalf (critical::none when there was none). Valid right
// after a call that returned dos_error::fail_on_int24.
uint8_t critical_error();

struct TimeOfDay {
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t hundredths;
};
TimeOfDay time_of_day();  // AH=2Ch

// Gives the processor away while the program has nothing to do until a key
// comes or time passes: returns once a key stroke may have come in, at the
// latest after about `hundredths` hundredths of a second (wait_for_input:
// no limit), possibly much earlier. The caller polls again after it. DOS
// gives the time slice to whatever else runs (INT 28h; INT 2Fh AX=1680h
// from DOS 3.0 on) and returns at once; the 8086 programs first decode
// the instructions that have not run yet, until a key waits (then they
// return at once, without the calls to DOS) or, with a mouse or for the
// clock, for some 25 ms at most (platform/dos8086/arch/idle_work.h).
void idle(uint16_t hundredths);
constexpr uint16_t wait_for_input = 0xFFFF;

// Whether handle 0 / handle 1 is the console device (AX=4400h, bit 7 set
// and bit 0 / bit 1 for standard input / output).
bool stdin_is_console();
bool stdout_is_console();
void stdout_byte(uint8_t byte);  // AH=40h on handle 1, one byte
// Next byte of a redirected standard input, or -1 at its end.
int16_t stdin_byte();

// An unopened file control block as INT 21h AX=2901h fills it.
struct Fcb {
    uint8_t bytes[37];
};
// Parses one file name from `text` into `fcb`, leading separators skipped
// (AX=2901h). Returns how many characters of `text` were consumed. The two
// machines without DOS beneath them take it from platform/emulated_pc/.
uint16_t parse_fcb(const char* text, Fcb& fcb);

// Gives back all memory beyond the program's code, data and stack (AH=4Ah).
uint16_t shrink_memory();

// Load and execute (AX=4B00h): `path` with a copy of the program's own
// environment, the command tail `tail` (length byte, text, carriage
// return) and the two default FCBs. Returns once the child has ended.
uint16_t exec_program(const char* path, const uint8_t* tail, const Fcb& fcb1, const Fcb& fcb2);

// The return code of the child that exec_program last ran (AH=4Dh): the
// status it ended with in the low byte, how it ended (child_end) in the
// high byte. DOS hands it out once.
uint16_t child_return_code();
namespace child_end {
constexpr uint8_t normal = 0;
// Ctrl+C; on Linux any signal that ended the child, whose number the low
// byte then holds.
constexpr uint8_t control_c = 1;
constexpr uint8_t critical_error = 2;  // a hard error answered "abort"
constexpr uint8_t resident = 3;        // stays resident (AH=31h)
}  // namespace child_end

[[noreturn]] void terminate(uint8_t status);  // AH=4Ch

// ---------------------------------------------------------------- BIOS
uint8_t bios_data_byte(uint16_t offset);  // byte 0040:offset

// Offsets in the BIOS data area (segment 0040h). The programs read the CRT
// controller's port; the machines without a BIOS beneath them keep the rest
// as a PC's BIOS leaves them.
namespace bios_data {
constexpr uint16_t equipment = 0x10;          // bits 4-5: the video mode at power-on
constexpr uint16_t video_mode = 0x49;         // the current mode, as INT 10h AH=0Fh tells it
constexpr uint16_t columns = 0x4A;            // word: characters a row
constexpr uint16_t page_size = 0x4C;          // word: bytes of a text page
constexpr uint16_t cursor_column = 0x50;      // page 0
constexpr uint16_t cursor_row = 0x51;         // page 0
constexpr uint16_t cursor_end_line = 0x60;    // the low byte of cursor_shape()
constexpr uint16_t cursor_start_line = 0x61;  // its high byte
constexpr uint16_t crt_port = 0x63;           // word: 3B4h monochrome, 3D4h colour
constexpr uint16_t last_row = 0x84;           // rows on the screen less one (EGA on)
constexpr uint16_t size = 0x100;              // the area's bytes that any machine keeps
}  // namespace bios_data
// The low byte of the CRT controller's port, by adapter.
constexpr uint8_t monochrome_crt_port = 0xB4;
constexpr uint8_t color_crt_port = 0xD4;

struct VideoState {
    uint8_t mode;     // INT 10h AH=0Fh: 7 is the monochrome text mode
    uint8_t columns;  // 40 or 80
};
VideoState video_state();
// An EGA proper: INT 10h AH=12h BL=10h answers, AX=1A00h (VGA, MCGA) does not.
bool is_ega();

struct CursorPosition {
    uint8_t row;
    uint8_t column;
};
CursorPosition cursor_position();  // page 0
void set_cursor_position(uint8_t row, uint8_t column);
// Start scan line in the high byte, end scan line in the low byte; bit 5 of
// the start line hides the cursor.
uint16_t cursor_shape();
void set_cursor_shape(uint16_t shape);

// Takes the oldest key stroke out of the keyboard buffer: the BIOS key word,
// scan code in the high byte, character code in the low byte. False when
// the buffer is empty. Never waits.
bool take_key(uint16_t& key_word);

void bell();

// ---------------------------------------------------------------- mouse
// The mouse driver (INT 33h). AX=0000h: resets the driver and tells
// whether one answers (AX=FFFFh). A machine without one (or an INT 33h
// vector of 0) says false, and the other calls then do nothing.
bool mouse_reset();
void mouse_show();  // AX=0001h: the driver's text cursor
void mouse_hide();  // AX=0002h
// A click since the last call: a press and a release of the left button on
// the same character cell, in the BIOS's rows and columns (from 0); false
// when there is none. Never waits; movement and other buttons are no click.
bool take_click(uint8_t& row, uint8_t& column);

// ---------------------------------------------------------------- video
constexpr uint16_t monochrome_segment = 0xB000;
constexpr uint16_t color_segment = 0xB800;
constexpr uint16_t video_page_bytes = 4000;

// Text page 0 of the adapter at `segment`, offsets 0-3999.
uint8_t video_load(uint16_t segment, uint16_t offset);
void video_store(uint16_t segment, uint16_t offset, uint8_t value);
// `count` cells from the even `offset` on, one call for a run of text: the
// character `characters[i]` at offset + 2i and `attribute` behind it, as
// that many pairs of video_store would leave them. The machines without DOS
// beneath them take it from platform/emulated_pc/.
void video_store_cells(uint16_t segment, uint16_t offset, const uint8_t* characters, uint16_t count, uint8_t attribute);
// Has the BIOS blank rows 1 to `rows` of the page at `segment`, `columns`
// wide, in `attribute` (INT 10h AH=06h), where the BIOS's active page in
// its text mode is that very page: the same bytes as the blanks stored row
// by row, in one call, and on IBM's CGA without a retrace waited for at
// each cell (its BIOS turns the display off for the moment). False where
// it cannot (another mode, page or width; no BIOS beneath): the caller
// stores the blanks itself.
bool bios_blank_rows(uint16_t segment, uint8_t columns, uint8_t rows, uint8_t attribute);
// A screen drawn over a blank one while held (true) shows whole when let
// go (false). On IBM's CGA the display is off meanwhile, as its BIOS turns
// it off to scroll, so that the accesses of its page wait for no retrace;
// elsewhere nothing changes. Letting go of a display not held does nothing.
void hold_display(bool held);

}  // namespace machine
