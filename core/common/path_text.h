// A path as the programs hold one: room for a directory, the file name and
// its NUL.
#pragma once

#include <stdint.h>

constexpr uint16_t max_path = 512;

struct PathText {
    char text[max_path];
    uint16_t length;
};
