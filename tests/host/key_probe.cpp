// A small program on the Linux machine for its own tests: it shows every
// PC character in its own attribute byte and every key stroke it gets.
//   q  ends the program        e  fails through the error report
//   h  holds two seconds on the clock, then shows "held"
#include "core/common/clock.h"
#include "core/common/console.h"
#include "core/common/errors.h"
#include "core/common/keyboard.h"
#include "core/common/program.h"
#include "core/common/program_end.h"

namespace {

void number(char* out, unsigned value) {
    out[0] = static_cast<char>('0' + value / 100 % 10);
    out[1] = static_cast<char>('0' + value / 10 % 10);
    out[2] = static_cast<char>('0' + value % 10);
}

}  // namespace

extern const ProgramAbout program_about = {"TAV_PROBE shows the key words the Linux machine decodes", false};

[[noreturn]] void program_main() {
    Console c = start_console("TAVPROBE");
    AdapterKind kind = detect_adapter(c);
    clear_screen(c);
    move_cursor(c, 1, 1);
    write_text(c, kind == AdapterKind::Color ? "Key probe: colour" : "Key probe: monochrome", false);
    // Rows 2-9: character and attribute byte i in column 1 + i mod 32.
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t at = static_cast<uint16_t>(((1 + i / 32) * 80 + i % 32) * 2);
        store_video_byte(c, at, static_cast<uint8_t>(i));
        store_video_byte(c, static_cast<uint16_t>(at + 1), static_cast<uint8_t>(i));
    }
    store_video_byte(c, 3998, 'Z');  // the last cell of the page
    store_video_byte(c, 3999, 0x1E);
    move_cursor(c, 11, 1, 1);
    write_text(c, "Press keys; q ends.", false);
    unsigned count = 0;
    for (;;) {
        KeyStroke k = wait_for_key(c);
        ++count;
        char line[] = "#000 C 000";
        number(line + 1, count);
        line[5] = is_extended(k) ? 'X' : 'C';
        number(line + 7, key_code(k));
        move_cursor(c, static_cast<int>(12 + count % 12), 1);
        write_text(c, line, false);
        move_cursor(c, 11, 20);
        if (!is_extended(k) && key_code(k) == 'q') end_program(c);
        if (!is_extended(k) && key_code(k) == 'e') set_colors(c, 99, 0);  // out of range: the error report
        if (!is_extended(k) && key_code(k) == 'h') {
            move_cursor(c, 11, 20, 0);
            wait_for_clock(200);
            move_cursor(c, 25, 1);
            write_text(c, "held", false);
        }
    }
}
