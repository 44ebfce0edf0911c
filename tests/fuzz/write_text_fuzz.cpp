// write_text with any text from any cursor position: every store lands in
// text page 0 (the simulated machine throws otherwise), the cursor stays in
// range, and row 25 changes only when the text starts there or clears the
// screen (code 12).
#include <stdint.h>
#include <stdlib.h>

#include "core/common/console.h"
#include "core/common/program_end.h"
#include "platform/sim/sim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    static sim::Machine& m = sim::fresh(sim::Disk::memory);
    m.columns = (data[0] & 1) ? 40 : 80;
    m.video_mode = (data[0] & 2) ? 7 : 3;
    m.color_video.fill(0x11);
    m.monochrome_video.fill(0x11);
    m.keys.clear();
    int row = data[1] % 25 + 1;
    int column = data[2] % m.columns + 1;
    int visible = data[3] % 3 - 1;
    const uint8_t* text = data + 4;
    uint16_t length = static_cast<uint16_t>(size - 4 > 2000 ? 2000 : size - 4);
    sim::run([&] {
        Console c = start_console("TAVCOLOR");
        set_colors(c, data[0] >> 3, data[0] & 15);
        move_cursor(c, row, column, visible);
        write_text(c, text, length, (data[0] & 4) != 0);
        if (c.row < 1 || c.row > 25 || c.column < 1 || c.column > c.columns + 1) abort();
        if (m.cursor_row > 24 || m.cursor_column >= c.columns) abort();
        end_program(c);
    });
    bool clears = false;
    for (uint16_t i = 0; i < length; ++i) clears = clears || text[i] == 12;
    if (row != 25 && !clears) {
        auto& v = m.console_video();
        for (int i = 24 * m.columns * 2; i < 25 * m.columns * 2; ++i)
            if (v[i] != 0x11) abort();
    }
    return 0;
}
