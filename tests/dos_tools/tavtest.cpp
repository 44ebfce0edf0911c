// TAVTEST PROGRAM.COM: runs a program under the key feeder (feeder.S).
//
// Reads the key script KEYS.BIN (16-bit BIOS key words; FFFFh marks a
// snapshot of the screen), MEMORY.BIN when there (a 16-bit count of
// paragraphs: the largest free block is cut down to it, as a resident
// program would leave it) and TAIL.BIN when there (the program's command
// tail, which TAVTEST's own would not carry: its start code answers "/?")
// and HARDERR.BIN when there (a device error code: the program's first
// write to a file meets a hard error with it, feeder.S), hooks INT 16h
// and INT 21h (the clock's reads, the hard error), runs the program,
// takes a last snapshot after it ends and writes every snapshot to
// SCREENS.BIN (4000 bytes each) and the program's end to STATUS.BIN (exit
// status, kind of end, number of snapshots, error of the start), and
// TIMES.BIN: the times (feeder.S: 1193182 a second, 32 bits each) of the
// program's start and end, the number of keys typed and of keys done with
// (16 bits each), the time each key was typed and the time the program had
// done with the start and with each key; HARDERR.BIN gets the answer of
// the program's INT 24h handler behind the code (FFh: it went back to the
// program itself). INT 33h is hooked too: the mouse driver of the
// script's mouse steps when MOUSE.BIN holds 1, else no driver at all,
// whatever driver the machine has; when it holds 2 the vector is 0, as
// DOS 2 leaves it without a driver. With ATONCE.BIN holding 1 each key is
// typed the moment the program has done with the last (feeder.S). Shows
// nothing itself.
#include "arch/far_memory.h"
#include "core/common/program.h"
#include "platform/dos/interrupt.h"
#include "platform/dos/quirks.h"
#include "platform/machine.h"

extern "C" {
void feeder_int16();
void feeder_int21();
void feeder_int33();
void feeder_take_snapshot();
uint32_t feeder_now();
void feeder_timer_mode(uint8_t mode);
extern volatile uint32_t feeder_old16, feeder_old21;
extern volatile uint8_t feeder_mouse_driver, feeder_at_once;
extern volatile uint8_t feeder_hard_armed, feeder_hard_code, feeder_hard_answer, feeder_dos_major;
extern volatile uint16_t feeder_next, feeder_end, feeder_count, feeder_slots, feeder_snapshot_segment;
extern volatile uint16_t feeder_typed, feeder_done, feeder_capacity;
extern volatile uint8_t feeder_pending;
// The time as each key is typed, and as the program has done with the
// start and with each key; no script has more keys than words.
volatile uint32_t feeder_times[1024];
volatile uint32_t feeder_done_times[1024];
}

namespace {

constexpr uint16_t max_keys = sizeof feeder_times / sizeof feeder_times[0];
constexpr uint16_t slots = 15;
constexpr uint16_t page = machine::video_page_bytes;

uint16_t script[max_keys];
uint8_t buffer[page];
char program[80];

void write_file(const char* name, const uint8_t* bytes, uint16_t count) {
    machine::DosResult f = machine::dos_create(name, 0);
    if (f.error != 0) return;
    machine::dos_write(f.value, bytes, count);
    machine::dos_close(f.value);
}

// The first word of the command tail (PSP:80h), the program to run.
void read_program_name() {
    uint16_t self = dos::own_segment();
    uint8_t length = dos::far_load(self, 0x80);
    uint16_t at = 0x81, end = static_cast<uint16_t>(0x81 + length), n = 0;
    while (at < end && dos::far_load(self, at) == ' ') ++at;
    while (at < end && n + 1u < sizeof program) {
        uint8_t c = dos::far_load(self, at++);
        if (c == ' ' || c == '\r') break;
        program[n++] = static_cast<char>(c);
    }
    program[n] = 0;
}

// Up to `count` bytes of the file `name` into `into`: how many were read.
uint16_t load_file(const char* name, void* into, uint16_t count) {
    machine::DosResult f = machine::dos_open(name, machine::access::read_only);
    if (f.error != 0) return 0;
    machine::DosResult r = machine::dos_read(f.value, into, count);
    machine::dos_close(f.value);
    return r.error == 0 ? r.value : 0;
}

// Takes memory from the largest free block until `paragraphs` are left in
// it; DOS gives the taken block back when TAVTEST ends. The program's
// environment comes out of what is left.
void leave_free(uint16_t paragraphs) {
    uint16_t largest = dos::dos_call(0x4800, 0xFFFF).bx;  // fails, and tells the largest
    // The block taken needs one paragraph of its own for DOS's header.
    if (largest > paragraphs + 1u) dos::dos_call(0x4800, static_cast<uint16_t>(largest - paragraphs - 1));
}

// Counter 0 of the timer chip: mode 2 counts down once a tick, which the
// feeder reads; mode 3, the BIOS's, counts down twice.
constexpr uint8_t timer_mode_2 = 0x34;
constexpr uint8_t timer_mode_3 = 0x36;

// The vector's segment:offset, as one 32-bit word.
uint32_t vector_of(uint8_t number) {
    return static_cast<uint32_t>(dos::far_load_word(0, static_cast<uint16_t>(number * 4 + 2))) << 16 |
           dos::far_load_word(0, static_cast<uint16_t>(number * 4));
}

void set_vector(uint8_t number, uint32_t target) {
    asm volatile("cli");
    uint16_t vector = static_cast<uint16_t>(number * 4);
    for (uint16_t i = 0; i < 4; ++i)
        dos::far_store(0, static_cast<uint16_t>(vector + i), static_cast<uint8_t>(target >> (8 * i)));
    asm volatile("sti");
}

// The vector's old value, as feeder_old16 and feeder_old21 keep it, and
// the hook in its place.
uint32_t hook(uint8_t number, void (*handler)()) {
    uint32_t old = vector_of(number);
    set_vector(number, static_cast<uint32_t>(dos::own_segment()) << 16 |
                           dos::near_offset(reinterpret_cast<const void*>(handler)));
    return old;
}

}  // namespace

extern const ProgramAbout program_about = {"TAVTEST runs a program under the key feeder", false};

void program_main() {
    read_program_name();
    // The program's command tail: its length, a blank, the bytes, CR.
    static uint8_t tail[128] = {0, '\r'};
    uint16_t tail_bytes = load_file("TAIL.BIN", tail + 2, sizeof tail - 3);
    if (tail_bytes > 0) {
        tail[0] = static_cast<uint8_t>(tail_bytes + 1);
        tail[1] = ' ';
        tail[tail_bytes + 2] = '\r';
    }
    uint16_t script_bytes = load_file("KEYS.BIN", script, sizeof script);
    uint16_t free_paragraphs = 0;
    bool cut_memory = load_file("MEMORY.BIN", &free_paragraphs, sizeof free_paragraphs) == sizeof free_paragraphs;
    machine::shrink_memory();

    uint8_t status[4] = {0, 0, 0, 0};
    // Memory for the snapshots.
    dos::Result r = dos::dos_call(0x4800, static_cast<uint16_t>((static_cast<uint32_t>(slots) * page + 15) / 16));
    if (r.carry) {
        status[3] = 0xFF;
        write_file("STATUS.BIN", status, sizeof status);
        machine::terminate(1);
    }
    feeder_snapshot_segment = r.ax;
    if (cut_memory) leave_free(free_paragraphs);
    feeder_slots = slots;
    feeder_count = 0;
    feeder_next = dos::near_offset(script);
    feeder_end = static_cast<uint16_t>(dos::near_offset(script) + (script_bytes & ~1u));

    uint8_t hard_error[2] = {0, 0xFF};
    bool raise_hard_error = load_file("HARDERR.BIN", hard_error, 1) == 1;
    if (raise_hard_error) {
        feeder_hard_code = hard_error[0];
        feeder_dos_major = machine::dos_version().major;
        feeder_hard_armed = 1;
    }
    feeder_capacity = max_keys;
    uint8_t mouse_driver = 0;
    load_file("MOUSE.BIN", &mouse_driver, 1);
    feeder_mouse_driver = mouse_driver;
    uint8_t at_once = 0;
    load_file("ATONCE.BIN", &at_once, 1);
    feeder_at_once = at_once;
    feeder_old16 = hook(0x16, feeder_int16);
    feeder_old21 = hook(0x21, feeder_int21);
    uint32_t old33 = hook(0x33, feeder_int33);
    if (mouse_driver == 2) set_vector(0x33, 0);
    feeder_timer_mode(timer_mode_2);

    static machine::Fcb blank{};
    for (uint8_t i = 1; i < 12; ++i) blank.bytes[i] = ' ';
    uint32_t times[2] = {feeder_now(), 0};
    feeder_pending = 1;  // the first look at an empty keyboard ends the first screen
    uint16_t error = machine::exec_program(program, tail, blank, blank);
    times[1] = feeder_now();

    feeder_timer_mode(timer_mode_3);
    feeder_take_snapshot();
    set_vector(0x33, old33);
    set_vector(0x21, feeder_old21);
    set_vector(0x16, feeder_old16);
    if (raise_hard_error) {
        hard_error[1] = feeder_hard_answer;
        write_file("HARDERR.BIN", hard_error, sizeof hard_error);
    }

    if (error == 0) {
        r = dos::dos_call(0x4D00);  // how the child ended
        status[0] = dos::low(r.ax);
        status[1] = dos::high(r.ax);
    }
    status[2] = static_cast<uint8_t>(feeder_count);
    status[3] = static_cast<uint8_t>(error);
    write_file("STATUS.BIN", status, sizeof status);

    machine::DosResult t = machine::dos_create("TIMES.BIN", 0);
    if (t.error == 0) {
        uint16_t counts[2] = {feeder_typed, feeder_done};
        machine::dos_write(t.value, times, sizeof times);
        machine::dos_write(t.value, counts, sizeof counts);
        machine::dos_write(t.value, const_cast<uint32_t*>(feeder_times), static_cast<uint16_t>(feeder_typed * 4u));
        machine::dos_write(t.value, const_cast<uint32_t*>(feeder_done_times), static_cast<uint16_t>(feeder_done * 4u));
        machine::dos_close(t.value);
    }

    machine::DosResult f = machine::dos_create("SCREENS.BIN", 0);
    if (f.error == 0) {
        for (uint16_t s = 0; s < feeder_count; ++s) {
            uint32_t base = static_cast<uint32_t>(s) * page;
            uint16_t segment = static_cast<uint16_t>(feeder_snapshot_segment + (base >> 4));
            for (uint16_t i = 0; i < page; ++i)
                buffer[i] = dos::far_load(segment, static_cast<uint16_t>((base & 15) + i));
            machine::dos_write(f.value, buffer, page);
        }
        machine::dos_close(f.value);
    }
    machine::terminate(0);
}
