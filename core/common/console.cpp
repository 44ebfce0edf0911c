#include "core/common/console.h"

#include "core/common/program_end.h"

namespace {

constexpr uint8_t monochrome_text_mode = 7;
constexpr uint8_t blank = 32;
constexpr uint8_t max_columns = 80;  // of the widest text mode

// The characters of a row being filled.
constexpr Blanks<max_columns> blank_row;

void fill_row(Console& c, uint8_t row) {
    machine::video_store_cells(c.segment, page_offset(c, row, 1), blank_row.bytes, c.columns, c.attribute);
}

// Rows 1-24 move up by one; row 24 comes in blank, row 25 stays.
void scroll_window(Console& c) {
    uint16_t row_bytes = static_cast<uint16_t>(c.columns * 2);
    uint16_t end = static_cast<uint16_t>((window_rows - 1) * row_bytes);
    for (uint16_t at = 0; at < end; ++at)
        machine::video_store(c.segment, at, machine::video_load(c.segment, static_cast<uint16_t>(at + row_bytes)));
    fill_row(c, window_rows);
}

void line_end(Console& c) {
    c.column = 1;
    if (c.row < window_rows) {
        ++c.row;
    } else {
        scroll_window(c);
        c.row = window_rows;
    }
}

// The bytes put_byte moves the cursor for or rings the bell with; every
// other byte is stored as a character.
constexpr uint32_t control_bytes =
    1u << 7 | 1u << 9 | 1u << 10 | 1u << 11 | 1u << 12 | 1u << 13 | 1u << 28 | 1u << 29 | 1u << 30 | 1u << 31;
bool is_control(uint8_t byte) {
    // Most bytes are characters: they leave at the first test, which keeps
    // the scans of texts short on a slow PC.
    if (byte >= 32) [[likely]]
        return false;
    return (control_bytes >> byte & 1) != 0;
}

// Stores `count` characters, which fit into the row, at the cursor in the
// colours in force and moves the cursor behind them.
void store_run(Console& c, const uint8_t* text, uint16_t count) {
    machine::video_store_cells(c.segment, page_offset(c, c.row, c.column), text, count, c.attribute);
    c.column = static_cast<uint8_t>(c.column + count);
}

// Stores the characters at the start of `text` (its first byte is one) up
// to the first control byte or the end of the row they start on: the
// number stored, at least 1.
[[gnu::always_inline]] inline uint16_t put_characters(Console& c, const uint8_t* text, uint16_t length) {
    if (c.column > c.columns) line_end(c);
    uint16_t room = static_cast<uint16_t>(c.columns + 1 - c.column);
    const uint8_t* end = text + (length < room ? length : room);
    const uint8_t* stop = text + 1;
    while (stop < end && !is_control(*stop)) ++stop;
    uint16_t count = static_cast<uint16_t>(stop - text);
    store_run(c, text, count);
    return count;
}

void put_character(Console& c, uint8_t byte) {
    put_characters(c, &byte, 1);
}

void blank_screen(Console& c) {
    if (!machine::bios_blank_rows(c.segment, c.columns, screen_rows, c.attribute))
        for (uint8_t y = 1; y <= screen_rows; ++y) fill_row(c, y);
    c.row = 1;
    c.column = 1;
}

// Kept out of write_text, whose loop over runs of characters then needs few registers.
[[gnu::noinline]] void put_byte(Console& c, uint8_t byte) {
    switch (byte) {
        case 7:
            machine::bell();
            break;
        case 9:
            do put_character(c, blank);
            while ((c.column - 1) % 8 != 0);
            break;
        case 10:
        case 13:
            line_end(c);
            break;
        case 11:
            c.row = 1;
            c.column = 1;
            break;
        case 12:
            blank_screen(c);
            break;
        case 28:  // right
            if (c.column < c.columns) {
                ++c.column;
            } else if (c.row < window_rows) {
                ++c.row;
                c.column = 1;
            }
            break;
        case 29:  // left
            if (c.column > 1) {
                --c.column;
            } else if (c.row > 1 && c.row < screen_rows) {
                --c.row;
                c.column = c.columns;
            }
            break;
        case 30:  // up
            if (c.row > 1 && c.row < screen_rows) --c.row;
            break;
        case 31:  // down
            if (c.row < window_rows) ++c.row;
            break;
        default:
            put_character(c, byte);
            break;
    }
}

// A monochrome display on an EGA shows only black, normal and reverse
// video backgrounds; anything but reverse video loses its background.
int shown_background(const Console& c, int foreground, int background) {
    return c.ega_monochrome && !((background & 7) == 7 && (foreground & 7) == 0) ? 0 : background;
}

}  // namespace

Console start_console(const char* module_name) {
    Console c{};
    c.module_name = module_name;
    machine::VideoState video = machine::video_state();
    c.columns = video.columns == 40 ? 40 : 80;
    c.monochrome_mode = video.mode == monochrome_text_mode;
    c.ega_monochrome = c.monochrome_mode && machine::is_ega();
    c.segment = c.monochrome_mode ? machine::monochrome_segment : machine::color_segment;
    machine::CursorPosition at = machine::cursor_position();
    c.row = static_cast<uint8_t>(at.row < screen_rows ? at.row + 1 : screen_rows);
    c.column = static_cast<uint8_t>(at.column < c.columns ? at.column + 1 : c.columns);
    c.visible = false;
    c.shown = -1;
    c.foreground = 7;
    c.background = 0;
    c.attribute = 7;
    c.start_shape = machine::cursor_shape();
    return c;
}

AdapterKind detect_adapter(Console& c) {
    AdapterKind kind = machine::bios_data_byte(machine::bios_data::crt_port) == machine::monochrome_crt_port
                           ? AdapterKind::Monochrome
                           : AdapterKind::Color;
    c.target_segment = static_cast<uint16_t>(kind);
    return kind;
}

void set_colors(Console& c, int foreground, int background) {
    if (foreground < 0 || foreground > 31 || background < 0 || background > 15)
        report_error(c, error_number::illegal_function_call, site::set_colors);
    c.foreground = static_cast<uint8_t>(foreground);
    c.background = static_cast<uint8_t>(shown_background(c, foreground, background));
    c.attribute = color_attribute(c, foreground, background);
}

uint8_t color_attribute(const Console& c, int foreground, int background) {
    background = shown_background(c, foreground, background);
    return static_cast<uint8_t>((background % 8) * 16 + foreground % 16 + (foreground >= 16 ? 128 : 0));
}

void clear_screen(Console& c) {
    blank_screen(c);
    place_cursor(c);
}

void move_cursor(Console& c, int row, int column, int visible) {
    if (row < 1 || row > screen_rows || column < 1 || column > c.columns || visible < -1 || visible > 1)
        report_error(c, error_number::illegal_function_call, site::move_cursor);
    if (visible != -1) c.visible = visible == 1;
    c.row = static_cast<uint8_t>(row);
    c.column = static_cast<uint8_t>(column);
    place_cursor(c);
}

// The bytes of a text one by one: control bytes, runs of characters and
// the line ends within them.
[[gnu::noinline]] void put_text(Console& c, const uint8_t* text, uint16_t length) {
    for (uint16_t i = 0; i < length;) {
        if (is_control(text[i])) {
            put_byte(c, text[i++]);
        } else {
            i = static_cast<uint16_t>(i + put_characters(c, text + i, static_cast<uint16_t>(length - i)));
        }
    }
}

// Whether the text is characters only and fits into the rest of the row:
// most texts are, and they are stored in one go.
bool is_plain_run(const Console& c, const uint8_t* text, uint16_t length) {
    if (length == 0 || length > c.columns + 1 - c.column) return false;
    for (const uint8_t* at = text; at < text + length; ++at)
        if (is_control(*at)) return false;
    return true;
}

void write_text(Console& c, const uint8_t* text, uint16_t length, bool end_line) {
    // A text that does not fit into the rest of its row starts on the next,
    // unless it starts at column 1 anyway.
    if (c.column != 1 && length > c.columns + 1 - c.column) line_end(c);
    if (is_plain_run(c, text, length)) {
        store_run(c, text, length);
    } else {
        put_text(c, text, length);
    }
    if (end_line) line_end(c);
    place_cursor(c);
}

void write_text(Console& c, const char* text, bool end_line) {
    uint16_t length = 0;
    while (text[length] != 0) ++length;
    write_text(c, reinterpret_cast<const uint8_t*>(text), length, end_line);
}

void begin_drawing(Console& c) {
    ++c.drawings;
}

void end_drawing(Console& c) {
    --c.drawings;
    place_cursor(c);
}

void store_video_byte(Console& c, uint16_t offset, uint8_t value) {
    machine::video_store(c.target_segment, offset, value);
}

uint16_t page_offset(const Console& c, int row, int column) {
    return page_offset(c.columns, row, column);
}

void store_cells(Console& c, uint16_t offset, const uint8_t* characters, uint16_t count, uint8_t attribute) {
    machine::video_store_cells(c.segment, offset, characters, count, attribute);
}
