// The functions that g++ calls on its own even in freestanding code: copies
// and clears of memory with the 386's string instructions (moves of
// overlapping memory and comparisons are in move_and_compare.cpp, the
// single-precision operations in float_calls.cpp).
#include <stddef.h>
#include <stdint.h>

extern "C" {

void* memcpy(void* destination, const void* source, size_t count) {
    void* result = destination;
    // ES = DS, and the direction flag is kept clear.
    asm volatile("rep movsb" : "+D"(destination), "+S"(source), "+c"(count) : : "memory");
    return result;
}

void* memset(void* destination, int value, size_t count) {
    void* result = destination;
    asm volatile("rep stosb" : "+D"(destination), "+c"(count) : "a"(value) : "memory");
    return result;
}
}
