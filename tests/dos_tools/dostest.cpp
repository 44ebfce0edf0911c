// DOSTEST: a small program over the core that uses every part of the DOS
// machine the three programs use, so that the same key script can be run
// on the simulated machine and in DOSBox and the screens compared.
//
// It shows the adapter, the program directory and records 48-50, then
// echoes key strokes with their bytes until Esc, stores the first five
// key bytes as records 19-23 and ends. "x" makes an illegal cursor move,
// which ends the run through the error report; "s" scrolls the text
// window; "v" stores attribute bytes straight into the video buffer; "t"
// shows the clock with the bits of its single-precision value and a check
// sum of the values of 10000 hundredths spread over the day.
#include "core/common/clock.h"
#include "core/common/console.h"
#include "core/common/keyboard.h"
#include "core/common/program.h"
#include "core/common/program_end.h"
#include "core/common/settings_file.h"

namespace {

void write_number(Console& c, unsigned value) {
    char text[6];
    int n = 5;
    text[n] = 0;
    do {
        text[--n] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && n > 0);
    write_text(c, text + n, false);
}

void write_hex(Console& c, uint32_t value) {
    char text[9];
    for (int i = 0; i < 8; ++i) text[i] = "0123456789ABCDEF"[(value >> (28 - 4 * i)) & 15];
    text[8] = 0;
    write_text(c, text, false);
}

uint32_t bits_of(float f) {
    uint32_t b;
    __builtin_memcpy(&b, &f, sizeof b);
    return b;
}

void show_clock(Console& c) {
    machine::TimeOfDay before, after;
    float seconds;
    do {
        before = machine::time_of_day();
        seconds = seconds_since_midnight();
        after = machine::time_of_day();
    } while (before.hour != after.hour || before.minute != after.minute || before.second != after.second ||
             before.hundredths != after.hundredths);
    write_text(c, "Clock ", false);
    const uint8_t parts[4] = {before.hour, before.minute, before.second, before.hundredths};
    for (uint8_t part : parts) {
        write_number(c, part);
        write_text(c, " ", false);
    }
    write_hex(c, bits_of(seconds));
    uint32_t sum = 0;
    for (uint32_t k = 0; k < 10000; ++k) {
        int32_t hundredths = static_cast<int32_t>((k * 86399u + 99u) % 8640000u);
        sum = sum * 31u + bits_of(static_cast<float>(hundredths) / 100.0f);
    }
    write_text(c, " sum ", false);
    write_hex(c, sum);
    write_text(c, "", true);
}

}  // namespace

extern const ProgramAbout program_about = {"DOSTEST exercises the DOS machine for the tests", false};

void program_main() {
    Console c = start_console("DOSTEST");
    AdapterKind kind = detect_adapter(c);
    set_colors(c, 14, 1);
    clear_screen(c);
    write_text(c, kind == AdapterKind::Monochrome ? "Monochrome adapter" : "Colour adapter", true);
    PathText directory = program_directory(c);
    write_text(c, "Directory: ", false);
    write_text(c, directory.text, true);
    SettingsFile file = open_settings_file(c, directory);
    write_text(c, "Records 48-50: ", false);
    for (uint16_t record = 48; record <= 50; ++record) {
        write_number(c, read_record(c, file, record));
        write_text(c, " ", false);
    }
    set_colors(c, 7, 0);
    move_cursor(c, 25, 1, 1);
    write_text(c, "Esc ends, x fails, s scrolls, v paints", false);
    move_cursor(c, 5, 1);

    uint8_t keep[5] = {'-', '-', '-', '-', '-'};
    uint8_t kept = 0;
    for (;;) {
        KeyStroke key = wait_for_key(c);
        uint8_t last = key.bytes[key.length - 1];
        if (kept < sizeof keep) keep[kept++] = last;
        write_text(c, "Key", false);
        for (uint8_t i = 0; i < key.length; ++i) {
            write_text(c, " ", false);
            write_number(c, key.bytes[i]);
        }
        write_text(c, "", true);
        if (key.length == 1 && last == 27) break;
        if (key.length == 1 && last == 'x') move_cursor(c, 0, 1);
        if (key.length == 1 && last == 's') {
            for (int i = 0; i < 30; ++i) {
                write_number(c, static_cast<unsigned>(i));
                write_text(c, " scrolled line of text that is long enough to wrap round the end of the row", true);
            }
        }
        if (key.length == 1 && last == 't') show_clock(c);
        if (key.length == 1 && last == 'v') {
            for (uint16_t i = 0; i < 16; ++i)
                store_video_byte(c, static_cast<uint16_t>(2 * 80 * 2 + 2 * i + 1),
                                 static_cast<uint8_t>(i * 16 + 15 - i));
        }
    }
    for (uint16_t i = 0; i < sizeof keep; ++i) write_record(c, file, static_cast<uint16_t>(19 + i), keep[i]);
    write_text(c, "Saved", true);
    end_program(c);
}
