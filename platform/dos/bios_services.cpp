// The BIOS half of platform/machine.h: the BIOS data area, INT 10h, INT 16h
// and the text adapter's video buffer.
#include "arch/far_memory.h"
#include "platform/dos/interrupt.h"
#include "platform/dos/machine_dos.h"
#include "platform/machine.h"

namespace machine {

namespace {

constexpr uint16_t bios_data_segment = 0x40;
constexpr uint16_t keyboard_flags_3 = 0x96;  // bit 4: a 101/102-key keyboard
constexpr uint8_t enhanced_keyboard = 0x10;

// The enhanced services (10h/11h) give F11, F12 and the separate cursor
// keys; an older BIOS knows only 00h/01h.
uint8_t keyboard_service_base() {
    return (dos::far_load(bios_data_segment, keyboard_flags_3) & enhanced_keyboard) != 0 ? 0x10 : 0x00;
}

dos::Result cursor_state() {
    return dos::video_call(0x0300);  // BH = 0: page 0
}

// "Read display combination code" (AX=1A00h): a VGA or MCGA BIOS answers
// AL = 1Ah.
bool answers_display_combination() {
    return dos::low(dos::video_call(0x1A00).ax) == 0x1A;
}
// Alternate select, "return EGA information" (AH=12h BL=10h): BL comes back
// changed from an EGA's BIOS or a later adapter's.
bool answers_ega_information() {
    return dos::low(dos::video_call(0x1200, 0x0010).bx) != 0x10;
}

// The video memory of IBM's Colour Graphics Adapter shows snow where the
// processor reaches it outside a retrace: a colour adapter whose BIOS
// answers neither of the calls above. (The monochrome adapters, the EGA,
// the VGA and the MCGA give the processor their memory at any time.)
// Asked once a run, at the first access of the video memory, out of line:
// the access is refused until the answer is given (arch/far_memory.h), and
// then the accesses of the CGA's page wait, the 8086 programs' interpreter
// comparing the segment. An access on any adapter is then its bounds and
// one machine call, and on the 8086 build needs no frame of its own.
constexpr uint16_t no_segment = 0xFFFF;  // no video page, BIOS data or environment begins there

// The segment ask_snow named, 0 before it has asked.
uint16_t named_segment = 0;
bool display_held = false;

void ask_snow() {
    bool clean = answers_display_combination() || answers_ega_information();
    named_segment = clean ? no_segment : color_segment;
    dos::set_retrace_segment(named_segment);
}

// The first access of the video memory: asks, then makes it.
[[gnu::noinline]] uint8_t first_video_load(uint16_t segment, uint16_t offset) {
    ask_snow();
    return video_load(segment, offset);
}
[[gnu::noinline]] void first_video_store(uint16_t segment, uint16_t offset, uint8_t value) {
    ask_snow();
    video_store(segment, offset, value);
}
[[gnu::noinline]] void first_video_cells(uint16_t segment, uint16_t offset, const uint8_t* characters, uint16_t count,
                                         uint8_t attribute) {
    ask_snow();
    video_store_cells(segment, offset, characters, count, attribute);
}

}  // namespace

uint8_t bios_data_byte(uint16_t offset) {
    return dos::far_load(bios_data_segment, offset);
}

VideoState video_state() {
    dos::Result r = dos::video_call(0x0F00);
    return VideoState{static_cast<uint8_t>(dos::low(r.ax) & 0x7F), dos::high(r.ax)};
}

bool is_ega() {
    // A VGA or MCGA answers the EGA's call too.
    return !answers_display_combination() && answers_ega_information();
}

CursorPosition cursor_position() {
    dos::Result r = cursor_state();
    return CursorPosition{dos::high(r.dx), dos::low(r.dx)};
}

void set_cursor_position(uint8_t row, uint8_t column) {
    dos::video_call(0x0200, 0, 0, static_cast<uint16_t>(row << 8 | column));
}

uint16_t cursor_shape() {
    return cursor_state().cx;
}

void set_cursor_shape(uint16_t shape) {
    dos::video_call(0x0100, 0, shape);
}

bool take_key(uint16_t& key_word) {
    uint8_t base = keyboard_service_base();
    if (dos::keyboard_call(static_cast<uint16_t>((base | 0x01) << 8)).zero) return false;  // ZF: empty
    key_word = dos::keyboard_call(static_cast<uint16_t>(base << 8)).ax;
    return true;
}

void bell() {
    dos::video_call(0x0E07);  // teletype of BEL: the speaker beeps, nothing moves
}

// Every access to the video memory of a CGA waits for a retrace, loads as
// well as stores: a read of its memory shows snow too. None reaches past
// the page: the arch's accesses keep to it (arch/far_memory.h).
uint8_t video_load(uint16_t segment, uint16_t offset) {
    uint16_t value = dos::video_memory_load(segment, offset);
    if (value > 0xFF) return first_video_load(segment, offset);
    return static_cast<uint8_t>(value);
}

void video_store(uint16_t segment, uint16_t offset, uint8_t value) {
    if (dos::video_memory_store(segment, offset, value)) first_video_store(segment, offset, value);
}

void video_store_cells(uint16_t segment, uint16_t offset, const uint8_t* characters, uint16_t count,
                       uint8_t attribute) {
    if (dos::video_memory_store_cells(segment, offset, characters, count, attribute))
        first_video_cells(segment, offset, characters, count, attribute);
}

// While bit 3 of the CGA's mode select register (3D8h) is clear the
// adapter puts out no picture: what it reads for the display while the
// processor takes its memory never reaches the screen, so an access at
// any moment shows no snow, and the accesses go straight to the page. Its
// BIOS turns the display off the same way to scroll. The register cannot
// be read; the BIOS keeps what it last wrote there at 0040h:0065h.
constexpr uint16_t cga_mode_byte = 0x65;
constexpr uint8_t cga_video_enable = 0x08;

void hold_display(bool held) {
    if (held == display_held) return;
    if (named_segment == 0) ask_snow();
    if (named_segment != color_segment) return;
    display_held = held;
    uint8_t mode = bios_data_byte(cga_mode_byte);
    if (held) {
        dos::set_cga_mode(static_cast<uint8_t>(mode & ~cga_video_enable));
        dos::set_retrace_segment(no_segment);
    } else {
        dos::set_retrace_segment(color_segment);
        dos::set_cga_mode(mode);
    }
}

bool bios_blank_rows(uint16_t segment, uint8_t columns, uint8_t rows, uint8_t attribute) {
    if (!dos::blank_rows_by_bios) return false;
    dos::Result state = dos::video_call(0x0F00);  // AL the mode, AH the columns, BH the active page
    uint8_t mode = dos::low(state.ax) & 0x7F;
    bool text = mode <= 3 || mode == 7;
    uint16_t mode_segment = mode == 7 ? monochrome_segment : color_segment;
    if (!text || mode_segment != segment || dos::high(state.ax) != columns || dos::high(state.bx) != 0) return false;
    dos::video_call(static_cast<uint16_t>(0x0600), static_cast<uint16_t>(attribute << 8), 0,
                    static_cast<uint16_t>((rows - 1) << 8 | (columns - 1)));
    return true;
}

}  // namespace machine
