// Any three bytes decode to a number that three characters can hold, and
// every value from 0 to 999 survives encoding and decoding unchanged.
#include <stdint.h>
#include <stdlib.h>

#include <cstring>

#include "core/tavcolor/color_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t field[3] = {0, 0, 0};
    std::memcpy(field, data, size < 3 ? size : 3);
    int16_t value = decode_color_field(field);
    if (value < -99 || value > 999) abort();
    if (value >= 0) {
        ColorField encoded = encode_color_field(value);
        if (decode_color_field(reinterpret_cast<const uint8_t*>(encoded.text)) != value) abort();
        for (char c : encoded.text)
            if (c < '0' || c > '9') abort();
    }
    return 0;
}
