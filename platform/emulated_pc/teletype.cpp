#include "platform/emulated_pc/teletype.h"

#include <string.h>

namespace emulated_pc {

namespace {

void line_feed(uint8_t* page, uint8_t columns, uint8_t& row) {
    if (row < page_rows - 1) {
        ++row;
        return;
    }
    size_t row_bytes = static_cast<size_t>(columns) * 2;
    ::memmove(page, page + row_bytes, (page_rows - 1) * row_bytes);
    for (size_t i = (page_rows - 1) * row_bytes; i < page_rows * row_bytes; i += 2) {
        page[i] = ' ';
        page[i + 1] = 7;
    }
}

}  // namespace

bool teletype(Pc& pc, uint8_t byte) {
    uint8_t* page = console_page(pc).data();
    uint8_t columns = pc.columns;
    uint8_t& row = pc.cursor_row;
    uint8_t& column = pc.cursor_column;
    switch (byte) {
        case 7:
            return true;
        case 8:
            if (column > 0) --column;
            return false;
        case 10:
            line_feed(page, columns, row);
            return false;
        case 13:
            column = 0;
            return false;
        default:
            page[(static_cast<size_t>(row) * columns + column) * 2] = byte;
            if (++column >= columns) {
                column = 0;
                line_feed(page, columns, row);
            }
            return false;
    }
}

}  // namespace emulated_pc
