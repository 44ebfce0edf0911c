// RVTEST: every RV32IM instruction the interpreter decodes, on operands at
// the edges of 32-bit arithmetic, one line of results per instruction and
// operands. The same image runs under qemu-riscv32 (Linux system calls
// write and exit) and under the 8086 interpreter, which carries out the
// same two calls; the two outputs must be the same byte for byte.
#include <stddef.h>
#include <stdint.h>

#include "arch/machine_call.h"

namespace {

// The Linux system calls, which the interpreter carries out as well.
constexpr uint32_t linux_write = 64;
constexpr uint32_t linux_exit = 93;

char line[400];
size_t length;

void put(char c) {
    if (length < sizeof line) line[length++] = c;
}
void put(const char* text) {
    while (*text != 0) put(*text++);
}
void put_hex(uint32_t value) {
    put(' ');
    for (int shift = 28; shift >= 0; shift -= 4) put("0123456789abcdef"[(value >> shift) & 15]);
}
// Under the interpreter (which writes the program's segment into the
// image's header; qemu leaves it 0) each line lets it decode two more
// instructions ahead, in the order of the text, as it does while a program
// waits for a key: the early tests run instructions decoded as they first
// run, the later ones mostly instructions decoded ahead, the call pairs
// and scan loops among them.
extern "C" const uint16_t __program_segment;
constexpr uint32_t decoded_ahead_a_line = 2;

void end_line() {
    put('\n');
    rv32::machine_call(linux_write, 1, reinterpret_cast<uintptr_t>(line), length);
    length = 0;
    if (__program_segment != 0) rv32::machine_call(rv32::call::decode_ahead, decoded_ahead_a_line);
}

// Operands at the edges: signs, carries between the 16-bit halves the 8086
// works in, shift amounts, divisors below and above 65536.
constexpr uint32_t operands[] = {
    0,          1,          2,          3,          7,          0xFFFFFFF9, 15,         16,
    17,         31,         32,         0xFF,       0x100,      0x7FFF,     0x8000,     0xFFFF,
    0x10000,    0x10001,    0x12345678, 0x7FFFFFFF, 0x80000000, 0x80000001, 0xFFFFFFFE, 0xFFFFFFFF,
    0xDEADBEEF, 0x00FF00FF, 0xFFFF0000, 0x0001FFFF, 0x40000000, 0xC0000000,
};

#define R_TYPE(name)                                                  \
    uint32_t name##_of(uint32_t a, uint32_t b) {                      \
        uint32_t r;                                                   \
        asm volatile(#name " %0, %1, %2" : "=r"(r) : "r"(a), "r"(b)); \
        return r;                                                     \
    }
R_TYPE(add)
R_TYPE(sub)
R_TYPE(sll)
R_TYPE(slt)
R_TYPE(sltu)
R_TYPE(xor)
R_TYPE(srl)
R_TYPE(sra)
R_TYPE(or)
R_TYPE(and)
R_TYPE(mul)
R_TYPE(mulh)
R_TYPE(mulhsu)
R_TYPE(mulhu)
R_TYPE(div)
R_TYPE(divu)
R_TYPE(rem)
R_TYPE(remu)

// The same with rd the first source (and, for those that commute, the
// second), which the interpreter runs in place.
#define R_TYPE_IN_PLACE(name)                                 \
    uint32_t name##_into_first(uint32_t a, uint32_t b) {      \
        asm volatile(#name " %0, %0, %1" : "+r"(a) : "r"(b)); \
        return a;                                             \
    }                                                         \
    uint32_t name##_into_second(uint32_t a, uint32_t b) {     \
        asm volatile(#name " %0, %1, %0" : "+r"(b) : "r"(a)); \
        return b;                                             \
    }
R_TYPE_IN_PLACE(add)
R_TYPE_IN_PLACE(sub)
R_TYPE_IN_PLACE(xor)
R_TYPE_IN_PLACE(or)
R_TYPE_IN_PLACE(and)
uint32_t add_to_itself(uint32_t a, uint32_t) {
    asm volatile("add %0, %0, %0" : "+r"(a));
    return a;
}

struct RType {
    const char* name;
    uint32_t (*run)(uint32_t, uint32_t);
};
constexpr RType r_types[] = {
    {"add", add_of},
    {"sub", sub_of},
    {"sll", sll_of},
    {"slt", slt_of},
    {"sltu", sltu_of},
    {"xor", xor_of},
    {"srl", srl_of},
    {"sra", sra_of},
    {"or", or_of},
    {"and", and_of},
    {"mul", mul_of},
    {"mulh", mulh_of},
    {"mulhsu", mulhsu_of},
    {"mulhu", mulhu_of},
    {"div", div_of},
    {"divu", divu_of},
    {"rem", rem_of},
    {"remu", remu_of},
    {"add a a b", add_into_first},
    {"add b a b", add_into_second},
    {"sub a a b", sub_into_first},
    {"sub b a b", sub_into_second},
    {"xor a a b", xor_into_first},
    {"xor b a b", xor_into_second},
    {"or a a b", or_into_first},
    {"or b a b", or_into_second},
    {"and a a b", and_into_first},
    {"and b a b", and_into_second},
    {"add a a a", add_to_itself},
};

// The immediate forms, with immediates at the edges of 12 bits and shift
// amounts at the byte and half boundaries.
#define I_TYPE(name)                                                          \
    template <int immediate>                                                  \
    uint32_t name##_of(uint32_t a) {                                          \
        uint32_t r;                                                           \
        asm volatile(#name " %0, %1, %2" : "=r"(r) : "r"(a), "i"(immediate)); \
        return r;                                                             \
    }
I_TYPE(addi)
// ADDI into its own register, which the interpreter adds in place.
template <int immediate>
uint32_t addi_self_of(uint32_t a) {
    asm volatile("addi %0, %0, %1" : "+r"(a) : "i"(immediate));
    return a;
}
I_TYPE(slti)
I_TYPE(sltiu)
I_TYPE(xori)
I_TYPE(ori)
I_TYPE(andi)
I_TYPE(slli)
I_TYPE(srli)
I_TYPE(srai)

struct IType {
    const char* name;
    int immediate;
    uint32_t (*run)(uint32_t);
};
#define IMMEDIATES(name)                                                                                            \
    {#name, 0, name##_of<0>}, {#name, 1, name##_of<1>}, {#name, -1, name##_of<-1>}, {#name, 2047, name##_of<2047>}, \
        {#name, -2048, name##_of<-2048>}, {                                                                         \
#name, 0x555, name##_of < 0x555>                                                                            \
    }
#define AMOUNTS(name)                                                                                       \
    {#name, 0, name##_of<0>}, {#name, 1, name##_of<1>}, {#name, 7, name##_of<7>}, {#name, 8, name##_of<8>}, \
        {#name, 15, name##_of<15>}, {#name, 16, name##_of<16>}, {#name, 17, name##_of<17>},                 \
        {#name, 24, name##_of<24>}, {                                                                       \
#name, 31, name##_of < 31>                                                                          \
    }
constexpr IType i_types[] = {
    IMMEDIATES(addi), IMMEDIATES(addi_self), IMMEDIATES(slti), IMMEDIATES(sltiu), IMMEDIATES(xori),
    IMMEDIATES(ori),  IMMEDIATES(andi),      AMOUNTS(slli),    AMOUNTS(srli),     AMOUNTS(srai),
};

// The pairs by which the compiler widens a 16-bit value, which the
// interpreter runs as one.
uint32_t widened_unsigned(uint32_t a) {
    uint32_t r;
    asm volatile("slli %0, %1, 16\n\tsrli %0, %0, 16" : "=&r"(r) : "r"(a));
    return r;
}
uint32_t widened_signed(uint32_t a) {
    uint32_t r;
    asm volatile("slli %0, %1, 16\n\tsrai %0, %0, 16" : "=&r"(r) : "r"(a));
    return r;
}
// The same register shifted back by another amount is no widening.
uint32_t shifted_back_by_8(uint32_t a) {
    uint32_t r;
    asm volatile("slli %0, %1, 16\n\tsrli %0, %0, 8" : "=&r"(r) : "r"(a));
    return r;
}
// Another register shifted back is none either.
uint32_t other_shifted_back(uint32_t a) {
    uint32_t r, s;
    asm volatile("slli %0, %2, 16\n\tsrli %1, %0, 16" : "=&r"(r), "=&r"(s) : "r"(a));
    return r ^ s;
}

// Widened and shifted right further, into the same register or another,
// which the interpreter runs as one too.
uint32_t widened_shifted(uint32_t a) {
    uint32_t r;
    asm volatile("slli %0, %1, 16\n\tsrli %0, %0, 21" : "=&r"(r) : "r"(a));
    return r;
}
uint32_t widened_shifted_signed(uint32_t a) {
    uint32_t r;
    asm volatile("slli %0, %1, 16\n\tsrai %0, %0, 31" : "=&r"(r) : "r"(a));
    return r;
}
uint32_t widened_shifted_into_other(uint32_t a) {
    uint32_t r, s;
    asm volatile("slli %0, %2, 16\n\tsrai %1, %0, 20" : "=&r"(r), "=&r"(s) : "r"(a));
    return r ^ (s << 1);
}
uint32_t widened_in_place(uint32_t a) {
    asm volatile("slli %0, %0, 16\n\tsrli %0, %0, 17" : "+r"(a));
    return a;
}
uint32_t widened_into_x0(uint32_t a) {
    uint32_t r;
    asm volatile("slli %0, %1, 16\n\tsrli zero, %0, 18" : "=&r"(r) : "r"(a));
    return r;
}

constexpr IType widenings[] = {{"widen", 0, widened_unsigned},
                               {"widen srli 21", 0, widened_shifted},
                               {"widen srai 31", 0, widened_shifted_signed},
                               {"widen srai 20 other", 0, widened_shifted_into_other},
                               {"widen in place srli 17", 0, widened_in_place},
                               {"widen srli 18 x0", 0, widened_into_x0},
                               {"widen signed", 0, widened_signed},
                               {"slli 16 srli 8", 0, shifted_back_by_8},
                               {"slli 16 srli other", 0, other_shifted_back}};

// Branches: which of the six are taken for a and b, one bit each.
#define BRANCH(name, bit) \
    asm volatile(#name " %1, %2, 1f\n\tj 2f\n1:\tori %0, %0, " #bit "\n2:" : "+r"(taken) : "r"(a), "r"(b));
uint32_t branches_taken(uint32_t a, uint32_t b) {
    uint32_t taken = 0;
    BRANCH(beq, 1)
    BRANCH(bne, 2)
    BRANCH(blt, 4)
    BRANCH(bge, 8)
    BRANCH(bltu, 16)
    BRANCH(bgeu, 32)
    return taken;
}

// The same against x0, which the interpreter tests as one register.
#define ZERO_BRANCH(name, bit) \
    asm volatile(#name " %1, zero, 1f\n\tj 2f\n1:\tori %0, %0, " #bit "\n2:" : "+r"(taken) : "r"(a));
uint32_t zero_branches_taken(uint32_t a) {
    uint32_t taken = 0;
    ZERO_BRANCH(beq, 1)
    ZERO_BRANCH(bne, 2)
    ZERO_BRANCH(blt, 4)
    ZERO_BRANCH(bge, 8)
    ZERO_BRANCH(bltu, 16)
    ZERO_BRANCH(bgeu, 32)
    return taken;
}

// Loads and stores at every alignment, with offsets on either side.
uint8_t memory[32];

#define LOAD(name, offset)                                                           \
    uint32_t name##_##offset##_of(const uint8_t* base) {                             \
        uint32_t r;                                                                  \
        asm volatile(#name " %0, " #offset "(%1)" : "=r"(r) : "r"(base) : "memory"); \
        return r;                                                                    \
    }
LOAD(lb, 0)
LOAD(lh, 0)
LOAD(lw, 0)
LOAD(lbu, 0)
LOAD(lhu, 0)
LOAD(lw, 4)

void run_loads_and_stores() {
    for (unsigned i = 0; i < sizeof memory; ++i) memory[i] = static_cast<uint8_t>(0x71 + 0x93 * i);
    for (unsigned at = 0; at < 8; ++at) {
        const uint8_t* p = memory + 8 + at;
        put("load");
        put_hex(at);
        put_hex(lb_0_of(p));
        put_hex(lh_0_of(p));
        put_hex(lw_0_of(p));
        put_hex(lbu_0_of(p));
        put_hex(lhu_0_of(p));
        put_hex(lw_4_of(p));
        uint32_t r;
        asm volatile("lw %0, -4(%1)" : "=r"(r) : "r"(p) : "memory");
        put_hex(r);
        end_line();
    }
    for (unsigned at = 0; at < 4; ++at) {
        for (auto& b : memory) b = 0;
        uint8_t* p = memory + 8 + at;
        asm volatile("sb %1, 0(%0)\n\tsh %1, 4(%0)\n\tsw %1, 8(%0)\n\tsw %1, -8(%0)"
                     :
                     : "r"(p), "r"(0xA1B2C3D4u)
                     : "memory");
        put("store");
        put_hex(at);
        for (unsigned w = 0; w < sizeof memory; w += 4)
            put_hex(static_cast<uint32_t>(memory[w]) | memory[w + 1] << 8 | memory[w + 2] << 16 |
                    static_cast<uint32_t>(memory[w + 3]) << 24);
        end_line();
    }
}

// lui, auipc, jal and jalr (without an offset, with one, and with rd the
// same register as rs1): their results relative to where they stand; each
// jump passes over an addi to `skipped`, which stays 0 unless one runs.
void run_jumps() {
    uint32_t upper, here, link, target, link2, base, link3, same, skipped = 0;
    asm volatile(
        "lui %0, 0xABCDE\n\t"
        "auipc %1, 0\n\t"  // here
        "jal %2, 1f\n\t"   // here + 4
        "addi %8, %8, 1\n"
        "1:\tauipc %3, 0\n\t"  // here + 12
        "addi %3, %3, 16\n\t"
        "jalr %4, 0(%3)\n\t"  // here + 20, to here + 28
        "addi %8, %8, 1\n\t"
        "auipc %5, 0\n\t"      // here + 28
        "jalr %6, 12(%5)\n\t"  // here + 32, to here + 40
        "addi %8, %8, 1\n\t"
        "auipc %7, 0\n\t"  // here + 40
        "addi %7, %7, 16\n\t"
        "jalr %7, 0(%7)\n\t"  // here + 48, to here + 56
        "addi %8, %8, 1\n\t"
        "nop\n"
        : "=&r"(upper), "=&r"(here), "=&r"(link), "=&r"(target), "=&r"(link2), "=&r"(base), "=&r"(link3), "=&r"(same),
          "+r"(skipped));
    put("jumps");
    put_hex(upper);
    put_hex(link - here);
    put_hex(target - here);
    put_hex(link2 - here);
    put_hex(base - here);
    put_hex(link3 - here);
    put_hex(same - here);
    put_hex(skipped);
    end_line();
}

// auipc and a jalr through the same register behind it, a call, which the
// interpreter runs as one jal: the link relative to the auipc.
void run_call_pair() {
    uint32_t here, link, skipped = 0;
    asm volatile(
        "auipc %0, 0\n\t"
        "auipc %1, 0\n\t"      // here + 4
        "jalr %1, 16(%1)\n\t"  // here + 8, to here + 20
        "addi %2, %2, 1\n\t"
        "addi %2, %2, 1\n\t"
        "nop\n"
        : "=&r"(here), "=&r"(link), "+r"(skipped));
    put("call pair");
    put_hex(link - here);
    put_hex(skipped);
    end_line();
}

// Pairs one register apart from those the interpreter runs as one, which
// must run as two: a jalr through another register than the auipc's, an
// addi of another register behind a lui, or into another, and a shift
// right of another register behind slli by 16.
void run_near_pairs() {
    const uint32_t other = 0x00012345;
    uint32_t here, link, skipped = 0, upper, upper2, sum, wide, shifted;
    asm volatile(
        "auipc %0, 0\n\t"
        "auipc %1, 0\n\t"      // here + 4
        "jalr %1, 16(%0)\n\t"  // here + 8, to here + 16
        "addi %2, %2, 1\n\t"
        "addi %2, %2, 2\n\t"  // here + 16
        "lui %3, 0xABCDE\n\t"
        "addi %3, %8, 5\n\t"  // not the lui's register
        "lui %4, 0xABCDE\n\t"
        "addi %5, %4, -5\n\t"  // into another register
        "slli %6, %8, 16\n\t"
        "srli %7, %8, 16\n"  // not the slli's register
        : "=&r"(here), "=&r"(link), "+r"(skipped), "=&r"(upper), "=&r"(upper2), "=&r"(sum), "=&r"(wide), "=&r"(shifted)
        : "r"(other));
    put("near pairs");
    put_hex(link - here);
    put_hex(skipped);
    put_hex(upper);
    put_hex(upper2);
    put_hex(sum);
    put_hex(wide);
    put_hex(shifted);
    end_line();
}

// The compiler's loop over a text up to the first byte at or below a bound
// k, before an end e, which the interpreter runs as one: where it stops,
// the byte it read last and whether it left through the exit.
const uint8_t text[] = {'A', 'B', 0x1F, 'C', 0xFF, 'D', 0, 'E'};

void scan(uint32_t from, uint32_t k, uint32_t e) {
    const uint8_t* p = text + from;
    uint32_t t = 0, exited = 0;
    asm volatile(
        "1:\tlbu %1, 0(%0)\n\t"
        "bgeu %3, %1, 2f\n\t"
        "addi %0, %0, 1\n\t"
        "bltu %0, %4, 1b\n\t"
        "j 3f\n"
        "2:\tli %2, 1\n"
        "3:"
        : "+r"(p), "=&r"(t), "+r"(exited)
        : "r"(k), "r"(e)
        : "memory");
    put("scan");
    put_hex(from);
    put_hex(k);
    put_hex(static_cast<uint32_t>(p - text));
    put_hex(t);
    put_hex(exited);
    end_line();
}

// From where, up to which byte, and the end less the text's start (the
// end's upper half included).
struct ScanCase {
    uint32_t from, k, e;
};
constexpr uint32_t behind = sizeof text;
constexpr ScanCase scan_cases[] = {
    {0, 0x1F, behind},        // stops at the control byte
    {3, 0x1F, behind},        // at the NUL, past 0xFF
    {0, 0x1F, 2},             // at the end, before the control byte
    {0, 0x1F, 0},             // the end at the start: one byte read
    {0, 0x1F, 0xFFFFFFFF},    // the end below the start: the same
    {0, 0, behind},           // up to the NUL
    {0, 0x41, behind},        // the first byte is the bound
    {4, 0xFE, behind},        // past 0xFF, above the bound
    {4, 0xFF, behind},        // 0xFF is the bound
    {0, 300, behind},         // a bound above every byte
    {0, 0x10000000, behind},  // the same in the upper half
    {3, 0, 0x10000},          // an end in the upper half
};

void run_scans() {
    const uint32_t start = reinterpret_cast<uintptr_t>(text);
    for (const ScanCase& c : scan_cases) scan(c.from, c.k, start + c.e);
}

// Constant bytes that the 8086 file carries packed (scripts/pack-image):
// a run of literals longer than 15 + 255 bytes, then a match longer than
// 19 + 255, whose counts take bytes of 255 and more, as no program's do.
struct PackedData {
    uint8_t bytes[1400];
};
constexpr PackedData make_packed_data() {
    PackedData d{};
    uint32_t x = 1;
    for (unsigned i = 0; i < 600; ++i) {
        x = x * 1103515245u + 12345u;
        d.bytes[i] = static_cast<uint8_t>(x >> 16);
    }
    for (unsigned i = 600; i < sizeof d.bytes; ++i) d.bytes[i] = static_cast<uint8_t>(i % 3);
    return d;
}
constexpr PackedData packed_data = make_packed_data();

void run_packed_data() {
    // Read through volatile: the sums are the image's bytes, not the
    // compiler's.
    const volatile uint8_t* bytes = packed_data.bytes;
    uint32_t sum = 0;
    put("packed data");
    for (unsigned i = 0; i < sizeof packed_data.bytes; ++i) {
        sum = sum * 31u + bytes[i];
        if (i % 200 == 199) put_hex(sum);
    }
    end_line();
}

}  // namespace

// Where the image's start code (platform/dos8086/start.S) hands over.
extern "C" [[noreturn]] void dos_start() {
    for (const RType& t : r_types)
        for (uint32_t a : operands) {
            put(t.name);
            put_hex(a);
            for (uint32_t b : operands) put_hex(t.run(a, b));
            end_line();
        }
    for (const IType& t : i_types) {
        put(t.name);
        put_hex(static_cast<uint32_t>(t.immediate));
        for (uint32_t a : operands) put_hex(t.run(a));
        end_line();
    }
    for (const IType& t : widenings) {
        put(t.name);
        for (uint32_t a : operands) put_hex(t.run(a));
        end_line();
    }
    for (uint32_t a : operands) {
        put("branches");
        put_hex(a);
        for (uint32_t b : operands) put_hex(branches_taken(a, b));
        end_line();
    }
    put("zero branches");
    for (uint32_t a : operands) put_hex(zero_branches_taken(a));
    end_line();
    run_loads_and_stores();
    run_jumps();
    run_call_pair();
    run_near_pairs();
    run_scans();
    run_packed_data();
    rv32::machine_call(linux_exit, 0);
    __builtin_unreachable();
}
