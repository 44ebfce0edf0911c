// The PC that the machines without one beneath them (the simulated machine
// and the Linux host) emulate: its two text pages, the BIOS data area, the
// cursor and the BIOS keyboard buffer, as plain data, and the free
// functions that read and change them as the BIOS would.
//
// What each machine adds stays in its own folder: when keys come in, who
// sees a changed page, what a bell does.
#pragma once

#include <stdint.h>

#include <array>
#include <deque>

#include "platform/machine.h"

namespace emulated_pc {

using Page = std::array<uint8_t, machine::video_page_bytes>;

constexpr uint8_t page_rows = 25;
constexpr uint8_t monochrome_mode = 7;
constexpr uint8_t color_mode = 3;
// The shapes a BIOS gives the cursor at the start: lines 6-7 of a colour
// adapter's 8-line cell, lines 11-12 of the monochrome adapter's 14.
constexpr uint16_t color_cursor_shape = 0x0607;
constexpr uint16_t monochrome_cursor_shape = 0x0B0C;

// A page as the BIOS leaves it when it sets a text mode: blanks in light
// grey on black.
constexpr Page blank_page() {
    Page page{};
    for (size_t i = 0; i < page.size(); i += 2) {
        page[i] = ' ';
        page[i + 1] = 7;
    }
    return page;
}

struct Pc {
    // ---- display adapter
    uint8_t video_mode = color_mode;  // monochrome_mode shows the B000h page
    uint8_t columns = 80;
    bool ega = false;
    Page monochrome_video = blank_page();  // text page 0 at B000h
    Page color_video = blank_page();       // text page 0 at B800h

    // ---- BIOS: the data area, the cursor of page 0 and the key buffer. The
    // cursor bytes of the area are read from the cursor itself.
    std::array<uint8_t, machine::bios_data::size> bios{};
    uint8_t cursor_row = 0;
    uint8_t cursor_column = 0;
    uint16_t cursor_shape = color_cursor_shape;
    std::deque<uint16_t> keys;  // BIOS key words, oldest first
};

// The PC of the machine that is linked in; each of sim/ and host/ defines it.
Pc& machine_pc();

// The page of the current video mode, the one on the screen, and its segment.
Page& console_page(Pc& pc);
uint16_t console_segment(const Pc& pc);
// Byte `offset` of text page 0 of the adapter at `segment`; nullptr outside
// the two pages.
uint8_t* page_byte(Pc& pc, uint16_t segment, uint16_t offset);
// The video buffer as a machine whose screen shows the console page loads
// and stores it: 0 outside the two pages, where a store is ignored. True
// when the store changed a byte of the console page, which the screen is
// then to show.
uint8_t load_page_byte(Pc& pc, uint16_t segment, uint16_t offset);
bool store_page_byte(Pc& pc, uint16_t segment, uint16_t offset, uint8_t value);

// Fills the BIOS data area for the video mode and cursor shape the PC has:
// what a BIOS leaves there once it has set the mode.
void fill_bios_data(Pc& pc);
uint8_t bios_data_byte(const Pc& pc, uint16_t offset);  // 0 past the area

// Moves the cursor / sets its shape; true when that changed it.
bool set_cursor(Pc& pc, uint8_t row, uint8_t column);
bool set_cursor_shape(Pc& pc, uint16_t shape);

// Takes the oldest key word out of the buffer; false when it is empty.
bool take_key(Pc& pc, uint16_t& key_word);

}  // namespace emulated_pc
