// The DOS half of platform/machine.h: INT 21h.
#include "arch/far_memory.h"
#include "arch/handlers.h"
#include "arch/idle_work.h"
#include "platform/dos/interrupt.h"
#include "platform/dos/machine_dos.h"
#include "platform/dos/psp.h"
#include "platform/dos/quirks.h"
#include "platform/machine.h"

volatile uint8_t dos_last_critical = machine::critical::none;

[[gnu::weak]] void dos_answer_hard_errors() {
    dos::install_critical_handler();
}

namespace machine {

namespace {

// A call that returns its result in AX: the error code on failure.
DosResult result_of(const dos::Result& r) {
    if (r.carry) return DosResult{r.ax, 0};
    return DosResult{0, r.ax};
}

// A file service that returns its result in AX, the device error code of
// the last hard error forgotten first: one call for all of them, since
// each one's own INT would cost more than the call. A call that failed
// after the handler answered "fail" is error 83, whatever code the kernel
// gives: the FreeDOS kernel ends a commit or close whose buffers met a
// write-protected disk with error 6 (invalid handle), which would name no
// hard error at all.
[[gnu::noinline]] DosResult file_call(uint16_t ax, uint16_t bx, uint16_t cx, const void* dx) {
    dos_last_critical = critical::none;
    DosResult r = result_of(dos::dos_call(ax, bx, cx, dos::near_offset(dx)));
    if (r.error != 0 && dos_last_critical != critical::none) r.error = dos_error::fail_on_int24;
    return r;
}

// Bit 7 of the device information: a character device; bit 0 (standard
// input) or bit 1 (standard output) of a device: the console.
bool handle_is_console(uint16_t handle, uint16_t console_bit) {
    dos::Result r = dos::dos_call(0x4400, handle);
    return !r.carry && (r.dx & 0x80) != 0 && (r.dx & console_bit) != 0;
}

}  // namespace

namespace {

DosVersion known_version{0, 0};
// INT 21h AH=68h (commit file) from DOS 3.3 on; before it AH=45h, whose
// duplicate the commit closes.
uint16_t commit_function = 0;

}  // namespace

DosVersion dos_version() {
    // Asked once, at the start: the answer stays for the run, and the
    // waits (idle) would each ask again.
    if (known_version.major == 0) {
        dos::Result r = dos::dos_call(0x3000);
        uint8_t major = dos::low(r.ax);
        // DOS 1 does not know the call and leaves AL at 0.
        known_version = DosVersion{major == 0 ? uint8_t{1} : major, dos::high(r.ax)};
        commit_function = (dos::low(r.ax) << 8 | dos::high(r.ax)) >= 0x031E ? 0x6800 : 0x4500;  // 3.30
    }
    return known_version;
}

uint8_t environment_byte(uint32_t offset) {
    uint16_t segment = dos::far_load_word(dos::own_segment(), PSP_ENVIRONMENT);
    if (segment == 0 || offset >= environment_limit) return 0;
    return dos::far_load(segment, static_cast<uint16_t>(offset));
}

uint8_t current_drive() {
    return dos::low(dos::dos_call(0x1900).ax);
}

PathRules path_rules() {
    return PathRules{true, '\\'};
}

DosResult dos_open(const char* path, uint8_t access_code) {
    return file_call(static_cast<uint16_t>(0x3D00 | access_code), 0, 0, path);
}

DosResult dos_create(const char* path, uint16_t attributes) {
    return file_call(0x3C00, 0, attributes, path);
}

uint16_t dos_close(Handle handle) {
    return file_call(0x3E00, handle, 0, nullptr).error;
}

SeekResult dos_seek(Handle handle, uint32_t offset, uint8_t origin) {
    dos_last_critical = critical::none;
    dos::Result r = dos::dos_call(static_cast<uint16_t>(0x4200 | origin), handle, static_cast<uint16_t>(offset >> 16),
                                  static_cast<uint16_t>(offset));
    if (r.carry) return SeekResult{r.ax, 0};
    return SeekResult{0, (static_cast<uint32_t>(r.dx) << 16) | r.ax};
}

DosResult dos_read(Handle handle, void* buffer, uint16_t count) {
    dos_last_critical = critical::none;
    return result_of(dos::dos_call(0x3F00, handle, count, dos::near_offset(buffer)));
}

DosResult dos_write(Handle handle, const void* buffer, uint16_t count) {
    dos_last_critical = critical::none;
    return result_of(dos::dos_call(0x4000, handle, count, dos::near_offset(buffer)));
}

uint16_t dos_commit(Handle handle) {
    dos_version();
    DosResult r = file_call(commit_function, handle, 0, nullptr);
    if (r.error != 0 || commit_function == 0x6800) return r.error;
    return dos_close(r.value);  // the duplicate
}

uint16_t dos_delete(const char* path) {
    return file_call(0x4100, 0, 0, path).error;
}

uint8_t critical_error() {
    return dos_last_critical;
}

TimeOfDay time_of_day() {
    dos::Result r = dos::dos_call(0x2C00);
    return TimeOfDay{dos::high(r.cx), dos::low(r.cx), dos::high(r.dx), dos::low(r.dx)};
}

void idle(uint16_t hundredths) {
    if (dos::use_idle_time(hundredths)) return;
    // DOS is idle: resident programs and multitaskers may use the time.
    dos::interrupt<0x28>(0);
    // Release the time slice (Windows, OS/2, DESQview). The multiplex
    // vector is sure to be set only from DOS 3.0 on; under DOS 2 it may
    // point nowhere.
    if (dos_version().major >= 3) dos::interrupt<0x2F>(0x1680);
}

bool stdin_is_console() {
    return handle_is_console(0, 0x01);
}
bool stdout_is_console() {
    return handle_is_console(1, 0x02);
}

void stdout_byte(uint8_t byte) {
    dos_write(1, &byte, 1);
}

int16_t stdin_byte() {
    uint8_t byte = 0;
    DosResult r = dos_read(0, &byte, 1);
    if (r.error != 0 || r.value == 0) return -1;
    return byte;
}

uint16_t parse_fcb(const char* text, Fcb& fcb) {
    uint16_t start = dos::near_offset(text);
    return static_cast<uint16_t>(dos::parse_file_name(start, dos::near_offset(fcb.bytes)) - start);
}

uint16_t shrink_memory() {
    // The stack already lies at the top of the kept block (start code), so
    // nothing in use is given away. ES is the PSP's segment.
    dos::Result r = dos::dos_call(0x4A00, static_cast<uint16_t>((dos::near_offset(__stack_top) + 15u) >> 4));
    return r.carry ? r.ax : 0;
}

uint16_t exec_program(const char* path, const uint8_t* tail, const Fcb& fcb1, const Fcb& fcb2) {
    struct [[gnu::packed]] ParameterBlock {
        uint16_t environment;  // 0: a copy of the parent's
        uint16_t tail_offset, tail_segment;
        uint16_t fcb1_offset, fcb1_segment;
        uint16_t fcb2_offset, fcb2_segment;
    };
    static_assert(sizeof(ParameterBlock) == 14);
    uint16_t segment = dos::own_segment();
    ParameterBlock block{0,       dos::near_offset(tail),       segment, dos::near_offset(fcb1.bytes),
                         segment, dos::near_offset(fcb2.bytes), segment};
    dos_last_critical = critical::none;
    return dos_exec(path, &block);
}

uint16_t child_return_code() {
    return dos::dos_call(0x4D00).ax;
}

void terminate(uint8_t status) {
    dos::dos_call(static_cast<uint16_t>(0x4C00 | status));
    __builtin_unreachable();
}

}  // namespace machine
