// VIDEO: each kind of access the programs make to the video memory, for
// the test that runs it on an emulated processor against a CGA's status
// port (tests/cpu): a byte stored, one loaded, a run of cells, a run with
// the display held off, a byte after it, and a byte of the monochrome page,
// which does not wait. Status 0 when the byte
// loaded is the one stored.
#include "arch/far_memory.h"
#include "core/common/program.h"
#include "platform/machine.h"

extern const ProgramAbout program_about = {"VIDEO reaches the video memory in each way the programs do", false};

void program_main() {
    constexpr uint16_t cga = machine::color_segment;
    dos::set_retrace_segment(cga);
    dos::video_memory_store(cga, 0, 'T');
    dos::video_memory_store(cga, 1, 0x1E);
    uint16_t back = dos::video_memory_load(cga, 0);
    const uint8_t cells[] = {'C', 'G', 'A'};
    dos::video_memory_store_cells(cga, 160, cells, sizeof cells, 0x70);
    // Held, the display is off and the cells go straight to the page; let
    // go, the next store waits for a retrace again.
    machine::hold_display(true);
    dos::video_memory_store_cells(cga, 320, cells, sizeof cells, 0x07);
    machine::hold_display(false);
    dos::video_memory_store(cga, 480, 'R');
    dos::video_memory_store(machine::monochrome_segment, 0, 'M');
    machine::terminate(back == 'T' ? 0 : 1);
}
