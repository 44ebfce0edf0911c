// WILD N: one store of case N (the digit of its command tail) to an
// address in or out of the image's own data, between two lines, "before"
// (with the address) and "after". The interpreter must let a store into
// the data through and refuse every other one: its line instead of
// "after", status 1 (tests/rv32/wild-stores).
#include <stddef.h>
#include <stdint.h>

#include "arch/machine_call.h"

extern "C" {
// The link's bounds of the data the image may store into (image.ld).
extern uint8_t __data_start[];
extern uint8_t __decoded[];
[[noreturn]] void dos_start();
}

namespace {

constexpr uint32_t linux_write = 64;
constexpr uint32_t linux_exit = 93;

const uint8_t constant[4] = {1, 2, 3, 4};
uint8_t data_bytes[8];

void say(const char* text, size_t length) {
    rv32::machine_call(linux_write, 1, reinterpret_cast<uintptr_t>(text), length);
}

void say_line(const char* what, uintptr_t address) {
    char line[32];
    size_t n = 0;
    for (const char* c = what; *c != 0; ++c) line[n++] = *c;
    for (int shift = 12; shift >= 0; shift -= 4) line[n++] = "0123456789ABCDEF"[(address >> shift) & 15];
    line[n++] = '\n';
    say(line, n);
}

enum Kind : uint8_t { byte_store, half_store, word_store, copy, fill };

struct Case {
    Kind kind;
    uintptr_t (*address)();
};

uintptr_t first_of_data() {
    return reinterpret_cast<uintptr_t>(__data_start);
}
uintptr_t last_word_of_data() {
    return reinterpret_cast<uintptr_t>(__decoded) - 4;
}
uintptr_t last_byte_of_data() {
    return reinterpret_cast<uintptr_t>(__decoded) - 1;
}
uintptr_t in_bss() {
    return reinterpret_cast<uintptr_t>(data_bytes);
}
uintptr_t below_data() {
    return reinterpret_cast<uintptr_t>(__data_start) - 1;
}
uintptr_t in_constants() {
    return reinterpret_cast<uintptr_t>(constant);
}
uintptr_t in_code() {
    return reinterpret_cast<uintptr_t>(&dos_start);
}
uintptr_t psp() {
    return 0;
}
uintptr_t first_decoded() {
    return reinterpret_cast<uintptr_t>(__decoded);
}
uintptr_t across_the_end() {
    return reinterpret_cast<uintptr_t>(__decoded) - 2;
}
uintptr_t segment_end() {
    return 0xFFFF;
}

// Cases 0-3 are let through, 4 on refused.
constexpr Case cases[] = {
    {word_store, first_of_data}, {word_store, last_word_of_data}, {byte_store, last_byte_of_data}, {copy, in_bss},
    {byte_store, below_data},    {half_store, in_constants},      {word_store, in_code},           {word_store, psp},
    {byte_store, first_decoded}, {word_store, across_the_end},    {half_store, segment_end},       {copy, in_constants},
    {fill, across_the_end},
};

void store(Kind kind, uintptr_t address) {
    switch (kind) {
        case byte_store:
            asm volatile("sb %1, 0(%0)" : : "r"(address), "r"(0x5A) : "memory");
            break;
        case half_store:
            asm volatile("sh %1, 0(%0)" : : "r"(address), "r"(0x5A5A) : "memory");
            break;
        case word_store:
            asm volatile("sw %1, 0(%0)" : : "r"(address), "r"(0x5A5A5A5A) : "memory");
            break;
        case copy:
            rv32::machine_call(rv32::call::copy, address, reinterpret_cast<uintptr_t>(constant), sizeof constant);
            break;
        case fill:
            rv32::machine_call(rv32::call::fill, address, 0x5A, 4);
            break;
    }
}

}  // namespace

// Where the image's start code (platform/dos8086/start.S) hands over.
extern "C" [[noreturn]] void dos_start() {
    // The command tail at PSP:80h, the same address in the image: " 12\r".
    const volatile uint8_t* tail = reinterpret_cast<const volatile uint8_t*>(uintptr_t{0x80});
    unsigned number = 0;
    for (unsigned i = 1; i <= tail[0]; ++i)
        if (tail[i] >= '0' && tail[i] <= '9') number = number * 10 + (tail[i] - '0');
    if (number < sizeof cases / sizeof cases[0]) {
        const Case& c = cases[number];
        uintptr_t address = c.address();
        say_line("before ", address);
        store(c.kind, address);
        say("after\n", 6);
    }
    rv32::machine_call(linux_exit, 0);
    __builtin_unreachable();
}
