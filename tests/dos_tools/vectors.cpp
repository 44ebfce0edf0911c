// VECTORS: writes VECTORS.BIN and ends, for a test to tell who answers
// hard errors while a parent runs it: its own PSP segment, the INT 24h
// vector DOS handed it in its PSP (offset, segment: the vector as it stood
// when its parent loaded it), then the PSP segments of up to four
// ancestors (PSP:16h, each parent's parent), 16 bits each. A program whose
// own handler is in force has that vector's segment as its PSP's, since
// the handlers lie in the program's one segment.
#include "arch/far_memory.h"
#include "core/common/program.h"
#include "platform/machine.h"

namespace {

constexpr uint16_t psp_int24 = 0x12;   // the INT 24h vector at load: offset, segment
constexpr uint16_t psp_parent = 0x16;  // the parent's PSP segment
constexpr uint16_t ancestors = 4;

}  // namespace

extern const ProgramAbout program_about = {"VECTORS writes the hard-error vector it was handed", false};

void program_main() {
    uint16_t self = dos::own_segment();
    uint16_t words[3 + ancestors] = {self, dos::far_load_word(self, psp_int24),
                                     dos::far_load_word(self, psp_int24 + 2)};
    uint16_t psp = self;
    for (uint16_t i = 0; i < ancestors; ++i) {
        uint16_t parent = dos::far_load_word(psp, psp_parent);
        words[3 + i] = parent;
        if (parent == psp || parent == 0) break;  // the first shell is its own parent
        psp = parent;
    }
    machine::DosResult f = machine::dos_create("VECTORS.BIN", 0);
    if (f.error == 0) {
        machine::dos_write(f.value, words, sizeof words);
        machine::dos_close(f.value);
    }
    machine::terminate(0);
}
