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

// The file positions of every call of `op`, in order.
inline std::vector<uint32_t> positions_of(const sim::Machine& m, sim::Op op) {
    std::vector<uint32_t> positions;
    for (const auto& e : m.file_events)
        if (e.op == op) positions.push_back(e.position);
    return positions;
}

// The order of a save's writes of the `count` records at offset `first` on:
// the last record first, then the others ascending.
inline std::vector<uint32_t> save_order(uint32_t first, uint32_t count) {
    std::vector<uint32_t> positions{first + count - 1};
    for (uint32_t i = 0; i + 1 < count; ++i) positions.push_back(first + i);
    return positions;
}

// The calls of the file services in order, as the letters o(pen), n(ew),
// c(lose), s(eek), r(ead), w(rite), m (commit), d(elete).
inline std::string file_calls(const sim::Machine& m) {
    std::string calls;
    for (const auto& e : m.file_events) calls += "oncsrwmd"[static_cast<int>(e.op)];
    return calls;
}
