// Running pieces of the core as a program on the simulated machine.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/common/console.h"
#include "core/common/program_end.h"
#include "platform/sim/sim.h"

// Runs `body` as a whole program: a fresh console, then `body`, then the
// normal end. Returns the exit status.
inline int run_program(const std::function<void(Console&)>& body, const char* module = "TAVCOLOR") {
    return sim::run([&] {
        Console console = start_console(module);
        body(console);
        end_program(console);
    });
}

// A file of `length` bytes holding every byte value in turn, from `first`.
inline std::vector<uint8_t> patterned_file(size_t length, uint8_t first = 0) {
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

inline std::vector<uint8_t> bytes_of(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}
