#include "platform/emulated_pc/pc.h"

namespace emulated_pc {

namespace bd = machine::bios_data;

Page& console_page(Pc& pc) {
    return pc.video_mode == monochrome_mode ? pc.monochrome_video : pc.color_video;
}

uint16_t console_segment(const Pc& pc) {
    return pc.video_mode == monochrome_mode ? machine::monochrome_segment : machine::color_segment;
}

uint8_t* page_byte(Pc& pc, uint16_t segment, uint16_t offset) {
    if (offset >= machine::video_page_bytes) return nullptr;
    if (segment == machine::monochrome_segment) return &pc.monochrome_video[offset];
    if (segment == machine::color_segment) return &pc.color_video[offset];
    return nullptr;
}

uint8_t load_page_byte(Pc& pc, uint16_t segment, uint16_t offset) {
    const uint8_t* byte = page_byte(pc, segment, offset);
    return byte != nullptr ? *byte : 0;
}

bool store_page_byte(Pc& pc, uint16_t segment, uint16_t offset, uint8_t value) {
    uint8_t* byte = page_byte(pc, segment, offset);
    if (byte == nullptr) return false;
    bool shown = *byte != value && segment == console_segment(pc);
    *byte = value;
    return shown;
}

void fill_bios_data(Pc& pc) {
    bool monochrome = pc.video_mode == monochrome_mode;
    auto& b = pc.bios;
    b[bd::equipment] = monochrome ? 0x30 : 0x20;
    b[bd::video_mode] = pc.video_mode;
    b[bd::columns] = pc.columns;
    b[bd::page_size] = machine::video_page_bytes & 0xFF;
    b[bd::page_size + 1] = machine::video_page_bytes >> 8;
    b[bd::cursor_end_line] = static_cast<uint8_t>(pc.cursor_shape & 0xFF);
    b[bd::cursor_start_line] = static_cast<uint8_t>(pc.cursor_shape >> 8);
    b[bd::crt_port] = monochrome ? machine::monochrome_crt_port : machine::color_crt_port;
    b[bd::crt_port + 1] = 0x03;
    b[bd::last_row] = page_rows - 1;
}

uint8_t bios_data_byte(const Pc& pc, uint16_t offset) {
    switch (offset) {
        case bd::cursor_column:
            return pc.cursor_column;
        case bd::cursor_row:
            return pc.cursor_row;
        case bd::cursor_end_line:
            return static_cast<uint8_t>(pc.cursor_shape & 0xFF);
        case bd::cursor_start_line:
            return static_cast<uint8_t>(pc.cursor_shape >> 8);
        default:
            return offset < pc.bios.size() ? pc.bios[offset] : 0;
    }
}

bool set_cursor(Pc& pc, uint8_t row, uint8_t column) {
    bool moved = pc.cursor_row != row || pc.cursor_column != column;
    pc.cursor_row = row;
    pc.cursor_column = column;
    return moved;
}

bool set_cursor_shape(Pc& pc, uint16_t shape) {
    bool changed = pc.cursor_shape != shape;
    pc.cursor_shape = shape;
    return changed;
}

bool take_key(Pc& pc, uint16_t& key_word) {
    if (pc.keys.empty()) return false;
    key_word = pc.keys.front();
    pc.keys.pop_front();
    return true;
}

}  // namespace emulated_pc
