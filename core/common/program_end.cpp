#include "core/common/program_end.h"

#include "core/common/clock.h"
#include "core/common/program.h"

namespace {

void out(const char* text) {
    while (*text != 0) machine::stdout_byte(static_cast<uint8_t>(*text++));
}

void out_hex(uint16_t value) {
    constexpr char digits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4)
        machine::stdout_byte(static_cast<uint8_t>(digits[(value >> shift) & 15]));
}

// The error of the first close that failed, 0 when none did. Each handle
// leaves the list before its close, so an error report that comes of a
// failed close does not close it again.
uint16_t close_files(Console& c) {
    uint16_t failed = 0;
    while (c.open_file_count != 0) {
        uint16_t error = machine::dos_close(c.open_files[--c.open_file_count]);
        if (failed == 0) failed = error;
    }
    return failed;
}

// The command line gets its cursor back; a start cursor that was hidden or
// had its top line below its bottom line becomes the thin cursor.
void restore_cursor(Console& c) {
    uint16_t shape = c.start_shape;
    uint8_t top = static_cast<uint8_t>(shape >> 8);
    uint8_t bottom = static_cast<uint8_t>(shape & 0xFF);
    if ((top & 0x20) != 0 || (top & 0x1F) > (bottom & 0x1F)) shape = thin_cursor_shape(c);
    machine::set_cursor_shape(shape);
}

// The mouse driver as a reset leaves it, its cursor off the screen: for the
// next program, and for the error report's text, which the cursor would
// otherwise cover.
void reset_mouse(Console& c) {
    if (c.mouse) machine::mouse_reset();
}

}  // namespace

void keep_open_file(Console& c, machine::Handle handle) {
    if (c.open_file_count < max_open_files) c.open_files[c.open_file_count++] = handle;
}

void end_program(Console& c) {
    reset_mouse(c);
    end_drawings(c);
    uint16_t closed = close_files(c);
    if (closed != 0) report_error(c, file_error_number(closed, false), site::close_settings_file);
    restore_cursor(c);
    machine::terminate(exit_normal);
}

void report_error(Console& c, uint8_t number, Site place) {
    reset_mouse(c);
    end_drawings(c);
    out("\r\n");
    out(error_message(number));
    out(" in ");
    out("module ");
    for (int i = 0, done = 0; i < 8; ++i) {
        if (c.module_name[i] == 0) done = 1;
        machine::stdout_byte(done ? ' ' : static_cast<uint8_t>(c.module_name[i]));
    }
    out(" at address ");
    out_hex(place.segment);
    machine::stdout_byte(':');
    out_hex(place.offset);
    out("\r\n");
    // Failing already, the run has nothing more to tell of a close that fails.
    close_files(c);
    if (c.created_file.length != 0) machine::dos_delete(c.created_file.text);
    if (machine::stdin_is_console() && machine::stdout_is_console()) {
        out("\r\n");
        out("Hit any key to return to system");
        wait_for_clock(50);  // half a second: a short pause before the keys typed ahead are dropped
        uint16_t word = 0;
        while (machine::take_key(word)) {
        }
        while (!machine::take_key(word)) machine::idle(machine::wait_for_input);
        out("\r\n");
    }
    restore_cursor(c);
    tell_undone(undone::file_operation);
    machine::terminate(exit_failed);
}
