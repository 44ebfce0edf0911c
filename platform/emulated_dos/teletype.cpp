#include "platform/emulated_dos/teletype.h"

#include <string.h>

namespace emulated_dos {

namespace {

constexpr uint8_t rows = 25;

void line_feed(uint8_t* page, uint8_t columns, uint8_t& row) {
    if (row < rows - 1) {
        ++row;
        return;
    }
    size_t row_bytes = static_cast<size_t>(columns) * 2;
    ::memmove(page, page + row_bytes, (rows - 1) * row_bytes);
    for (size_t i = (rows - 1) * row_bytes; i < rows * row_bytes; i += 2) {
        page[i] = ' ';
        page[i + 1] = 7;
    }
}

}  // namespace

bool teletype(uint8_t* page, uint8_t columns, uint8_t& row, uint8_t& column, uint8_t byte) {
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

}  // namespace emulated_dos
