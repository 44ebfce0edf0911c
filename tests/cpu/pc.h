// A PC in real mode on an emulated processor (the unicorn engine), for a
// DOS program's own machine code: one .COM loaded at 1000h:100h behind its
// PSP, the few DOS and BIOS services the start code and the test programs
// ask for, and a CGA whose status port (3DAh) is a model that watches each
// access to the CGA's page: whether a fresh retrace (a 0-to-1 edge of bit 0)
// came before it, whether interrupts were off for it and on again by the
// next look at the port; or whether the display was off for it (bit 3 of
// the mode select register, 3D8h, clear).
#pragma once

#include <stdint.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace cpu {

struct CgaWatch {
    int accesses = 0;               // of the CGA's page, B800h
    int without_fresh_retrace = 0;  // no 0-to-1 edge of bit 0 since the access before
    int with_interrupts_on = 0;     // IF set at the access: an interrupt could take the retrace
    int interrupts_left_off = 0;    // IF still clear at the next look at the port, or at the end
    int with_display_off = 0;       // made while the mode select register (3D8h) had the display off
    bool display_left_off = false;  // the display still off at the end
    int status_reads = 0;
};

struct Run {
    bool ended = false;  // by INT 21h AH=4Ch or INT 20h
    int status = -1;
    std::string problem;  // what stopped the run otherwise
    CgaWatch cga;
    std::vector<uint8_t> cga_page;  // its first 4000 bytes at the end
};

// A code address of the program (its offset in the segment) and what to do
// each time the processor reaches it: the AX, BX of the moment.
using Probe = std::function<void(uint16_t ax, uint16_t bx)>;

Run run_com(const std::string& path, const std::map<uint16_t, Probe>& probes = {});

// The symbols of a nasm map file: name -> value.
std::map<std::string, uint16_t> nasm_symbols(const std::string& map_path);

}  // namespace cpu
