// The memory functions that clang calls on its own even in freestanding
// code (moves of overlapping memory and comparisons are in
// platform/dos/move_and_compare.cpp), done by the interpreter beneath with
// the 8086's string instructions: a machine call each instead of a loop of
// RV32 instructions for every byte.
#include <stddef.h>
#include <stdint.h>

#include "arch/machine_call.h"

extern "C" {

void* memcpy(void* destination, const void* source, size_t count) {
    rv32::machine_call(rv32::call::copy, reinterpret_cast<uintptr_t>(destination), reinterpret_cast<uintptr_t>(source),
                       count);
    return destination;
}

void* memset(void* destination, int value, size_t count) {
    rv32::machine_call(rv32::call::fill, reinterpret_cast<uintptr_t>(destination), static_cast<uint8_t>(value), count);
    return destination;
}

// The length of a text whose length clang could not work out itself
// (std::string_view of a char array).
size_t strlen(const char* text) {
    return rv32::machine_call(rv32::call::length, reinterpret_cast<uintptr_t>(text));
}
}
