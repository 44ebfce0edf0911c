// The environment block that DOS hands a program it loads, for the machines
// that load programs without DOS.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "platform/machine.h"

namespace emulated_pc {

// The block for `strings` ("NAME=VALUE") and the program at `program_path`,
// as DOS 3.0 on lays it out: each string and its NUL, the empty string that
// closes them, the word 1 (one string follows) and the path with its NUL.
// An empty string is left out, since it would close the strings early; so
// is a string that would carry the block past `limit` bytes, the path
// included, while the strings after it still go in where they fit. DOS's
// limit is the simulated machine's; the Linux machine takes every string.
std::vector<uint8_t> environment_block(const std::vector<std::string>& strings, const std::string& program_path,
                                       size_t limit = machine::environment_limit);
constexpr size_t no_environment_limit = SIZE_MAX;

}  // namespace emulated_pc
