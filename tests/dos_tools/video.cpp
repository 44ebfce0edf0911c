// VIDEO: each kind of access the programs make to the video memory, for
// the test that runs it on an emulated processor against a CGA's status
// port (tests/cpu): a byte stored, one loaded, a run of cells, and a byte
// of the monochrome page, which does not wait. Status 0 when the byte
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
    dos::video_memory_store(machine::monochrome_segment, 0, 'M');
    machine::terminate(back == 'T' ? 0 : 1);
}
