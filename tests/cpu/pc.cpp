/*
 * Maps a megabyte of memory, loads one .COM into it, runs it on unicorn in 16-bit mode and gathers
 * the outcome in a Run. IN, OUT, INT and accesses to the CGA's memory come back as hooks, which
 * share one Machine through their user pointer. The port hooks drive the model of retrace and
 * display; the video hook judges an access against it, and the next status read or the end of the
 * run settles whether interrupts came on again. Interrupts are answered by setting registers and
 * flags directly, not through the vector table.
 */
#include "pc.h"

#include <unicorn/unicorn.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace cpu {

namespace {

constexpr uint16_t program_segment = 0x1000;
constexpr uint16_t environment_segment = 0x0F00;
constexpr uint32_t cga_page = 0xB8000;
// 80 columns by 25 rows at two bytes a cell: 80 * 25 * 2 = 4000.
constexpr uint32_t page_bytes = 4000;
constexpr uint32_t memory_bytes = 0x100000;
// The mode select register as the BIOS sets it for mode 3, the display
// on (bit 3); the BIOS keeps the byte at 0040h:0065h.
constexpr uint8_t cga_mode_at_start = 0x29;
constexpr uint8_t cga_video_enable = 0x08;
constexpr uint32_t interrupt_flag = 1u << 9;
constexpr uint32_t carry_flag = 1u << 0;
constexpr uint32_t zero_flag = 1u << 6;
// Far more than any of the test programs runs; a run past it is stuck.
constexpr size_t most_instructions = 200'000'000;

struct Machine {
    uc_engine* uc = nullptr;
    Run run;
    // The model of the status port: bit 0 set for three reads of eight, so
    // that a retrace is still under way at the first two looks after an
    // access made at its start.
    bool last_bit0 = false;
    // Set by a 0-to-1 edge and used up by the next access made with the display on, so one retrace
    // cannot serve two accesses.
    bool fresh_retrace = false;
    // An access with the display on was made, and no look at the status port has yet checked that
    // interrupts are on again.
    bool after_access = false;
    uint8_t cga_mode = cga_mode_at_start;
    // Moves only when the program asks for the time, by INT 21h AH=2Ch or INT 1Ah, so runs do not
    // depend on the host's clock.
    uint32_t ticks = 0;
    const std::map<uint16_t, Probe>* probes = nullptr;
};

// The value starts at zero because unicorn fills only the register's own width: for AX the upper
// 16 bits stay 0.
uint32_t reg(uc_engine* uc, int id) {
    uint32_t value = 0;
    uc_reg_read(uc, id, &value);
    return value;
}
void set_reg(uc_engine* uc, int id, uint32_t value) {
    uc_reg_write(uc, id, &value);
}
uint32_t linear(uint16_t segment, uint16_t offset) {
    return uint32_t{segment} * 16 + offset;
}
// No IRET brings back saved flags after a hooked INT, so what is set here is what the program
// finds at its next instruction.
void set_flag(uc_engine* uc, uint32_t flag, bool on) {
    uint32_t flags = reg(uc, UC_X86_REG_EFLAGS);
    set_reg(uc, UC_X86_REG_EFLAGS, on ? flags | flag : flags & ~flag);
}
bool interrupts_on(uc_engine* uc) {
    return (reg(uc, UC_X86_REG_EFLAGS) & interrupt_flag) != 0;
}

// The last access may have no status read after it, so its interrupt check is made up here. The
// display's final state is also taken here, so it is known only for a run that ended by itself.
void end_run(Machine& m, int status) {
    if (m.after_access && !interrupts_on(m.uc)) ++m.run.cga.interrupts_left_off;
    m.run.cga.display_left_off = (m.cga_mode & cga_video_enable) == 0;
    m.run.ended = true;
    m.run.status = status;
    uc_emu_stop(m.uc);
}

uint32_t on_in(uc_engine* uc, uint32_t port, int, void* user) {
    Machine& m = *static_cast<Machine*>(user);
    if (port != 0x3DA) return 0xFF;
    if (m.after_access && !interrupts_on(uc)) ++m.run.cga.interrupts_left_off;
    m.after_access = false;
    // Of each eight reads, 1 to 4 and the eighth give 0, and 5 to 7 give 1. An access made after
    // read 5 sees the bit still set at reads 6 and 7, clear from 8 to 12, and the next edge at 13.
    bool bit0 = ++m.run.cga.status_reads % 8 >= 5;
    if (bit0 && !m.last_bit0) m.fresh_retrace = true;
    m.last_bit0 = bit0;
    return bit0 ? 0x01 : 0x00;
}

void on_out(uc_engine*, uint32_t port, int, uint32_t value, void* user) {
    Machine& m = *static_cast<Machine*>(user);
    if (port == 0x3D8) m.cga_mode = uint8_t(value);
}

void on_video(uc_engine* uc, uc_mem_type, uint64_t, int, int64_t, void* user) {
    Machine& m = *static_cast<Machine*>(user);
    ++m.run.cga.accesses;
    // Returning here leaves fresh_retrace and after_access alone: such an access neither uses up a
    // retrace nor is judged for interrupts.
    if ((m.cga_mode & cga_video_enable) == 0) {  // no picture: any moment will do
        ++m.run.cga.with_display_off;
        return;
    }
    if (!m.fresh_retrace) ++m.run.cga.without_fresh_retrace;
    if (interrupts_on(uc)) ++m.run.cga.with_interrupts_on;
    m.fresh_retrace = false;
    m.after_access = true;
}

void on_code(uc_engine* uc, uint64_t address, uint32_t, void* user) {
    Machine& m = *static_cast<Machine*>(user);
    auto probe = m.probes->find(static_cast<uint16_t>(address - linear(program_segment, 0)));
    if (probe != m.probes->end()) probe->second(uint16_t(reg(uc, UC_X86_REG_AX)), uint16_t(reg(uc, UC_X86_REG_BX)));
}

void dos_service(Machine& m) {
    uc_engine* uc = m.uc;
    uint32_t ax = reg(uc, UC_X86_REG_AX);
    uint8_t ah = uint8_t(ax >> 8), al = uint8_t(ax);
    // Carry clear means success to the caller; only the file services below set it again, with
    // error 2, file not found.
    set_flag(uc, carry_flag, false);
    switch (ah) {
        case 0x4C:
            end_run(m, al);
            return;
        case 0x30:  // version 5.0
            set_reg(uc, UC_X86_REG_AX, 0x0005);
            set_reg(uc, UC_X86_REG_BX, 0);
            return;
        case 0x35: {  // the vector of AL
            uint16_t vector[2] = {0, 0};
            uc_mem_read(uc, uint32_t{al} * 4, vector, sizeof vector);
            set_reg(uc, UC_X86_REG_BX, vector[0]);
            set_reg(uc, UC_X86_REG_ES, vector[1]);
            return;
        }
        case 0x25: {
            uint16_t vector[2] = {uint16_t(reg(uc, UC_X86_REG_DX)), uint16_t(reg(uc, UC_X86_REG_DS))};
            uc_mem_write(uc, uint32_t{al} * 4, vector, sizeof vector);
            return;
        }
        case 0x51:
        case 0x62:
            set_reg(uc, UC_X86_REG_BX, program_segment);
            return;
        case 0x40:  // written whole
            set_reg(uc, UC_X86_REG_AX, reg(uc, UC_X86_REG_CX));
            return;
        case 0x33:
            set_reg(uc, UC_X86_REG_DX, 0);
            return;
        case 0x2C: {  // the time: a hundredth more each look
            ++m.ticks;
            set_reg(uc, UC_X86_REG_CX, 0);
            // DL holds the hundredths and DH the seconds: after 150 ticks DL is 50 and DH is 1. CX
            // stays 0, so the time starts over after 60 seconds.
            set_reg(uc, UC_X86_REG_DX, m.ticks % 100 | (m.ticks / 100 % 60) << 8);
            return;
        }
        case 0x3D:
        case 0x3C:
        case 0x4E:  // no files here
            set_flag(uc, carry_flag, true);
            set_reg(uc, UC_X86_REG_AX, 2);
            return;
        default:
            return;
    }
}

void on_interrupt(uc_engine* uc, uint32_t number, void* user) {
    Machine& m = *static_cast<Machine*>(user);
    uint8_t ah = uint8_t(reg(uc, UC_X86_REG_AX) >> 8);
    switch (number) {
        case 0x21:
            dos_service(m);
            return;
        case 0x20:
            end_run(m, 0);
            return;
        case 0x10:  // text mode 3, 80 columns, page 0; no EGA, no VGA: a CGA
            if (ah == 0x0F) {
                // AH is the 80 columns (50h) and AL the mode, 3; the mask on BX clears BH, the
                // page, and keeps BL.
                set_reg(uc, UC_X86_REG_AX, 0x5003);
                set_reg(uc, UC_X86_REG_BX, reg(uc, UC_X86_REG_BX) & 0x00FF);
            }
            return;
        case 0x11:
            set_reg(uc, UC_X86_REG_AX, 0x0020);  // 80-column colour
            return;
        case 0x16:
            if (ah == 0x01 || ah == 0x11) {
                // The zero flag set says that no key is ready, so a program that only polls goes
                // on running.
                set_flag(uc, zero_flag, true);
                return;
            }
            // No key can ever come, so a blocking read would hang; run_com keeps this problem
            // rather than putting its own in its place.
            m.run.problem = "the program waits for a key";
            uc_emu_stop(uc);
            return;
        case 0x33:
            set_reg(uc, UC_X86_REG_AX, 0);  // no mouse driver
            return;
        case 0x1A:
            set_reg(uc, UC_X86_REG_CX, 0);
            set_reg(uc, UC_X86_REG_DX, ++m.ticks);
            return;
        default:
            return;
    }
}

void load(uc_engine* uc, const std::vector<uint8_t>& program) {
    uint8_t psp[256] = {0xCD, 0x20};
    psp[2] = 0x00;  // the first segment past the program's memory: A000h
    psp[3] = 0xA0;
    psp[0x2C] = uint8_t(environment_segment);
    psp[0x2D] = uint8_t(environment_segment >> 8);
    psp[0x81] = '\r';
    uc_mem_write(uc, linear(program_segment, 0), psp, sizeof psp);
    uc_mem_write(uc, linear(program_segment, 0x100), program.data(), program.size());
    // An empty environment, then one string: the program's path.
    static const char environment[] = "\0\0\1\0C:\\TEST.COM";
    // sizeof counts the zeros inside the string and the one that ends it, so the path arrives
    // terminated.
    uc_mem_write(uc, linear(environment_segment, 0), environment, sizeof environment);
    // The BIOS data area: mode 3, 80 columns, the CRT at 3D4h and its mode
    // select byte, an empty key buffer.
    const uint8_t mode[] = {0x03, 80, 0};
    uc_mem_write(uc, 0x449, mode, sizeof mode);
    const uint8_t crt[] = {0xD4, 0x03, cga_mode_at_start};
    uc_mem_write(uc, 0x463, crt, sizeof crt);
    // Head and tail pointers are both 1Eh, and equal pointers mean an empty buffer.
    const uint8_t keys[] = {0x1E, 0x00, 0x1E, 0x00};
    uc_mem_write(uc, 0x41A, keys, sizeof keys);
    const uint8_t equipment[] = {0x20, 0x00};
    uc_mem_write(uc, 0x410, equipment, sizeof equipment);
    const uint16_t return_to_psp = 0;
    // A near RET from the program's top level pops this 0 and lands on the INT 20h at the start of
    // the PSP, which ends the run with status 0.
    uc_mem_write(uc, linear(program_segment, 0xFFFE), &return_to_psp, sizeof return_to_psp);
    for (int id : {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS}) set_reg(uc, id, program_segment);
    set_reg(uc, UC_X86_REG_SP, 0xFFFE);
    set_reg(uc, UC_X86_REG_EFLAGS, 0x0202);  // interrupts on, as DOS hands over
}

}  // namespace

Run run_com(const std::string& path, const std::map<uint16_t, Probe>& probes) {
    Machine m;
    m.probes = &probes;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> program{std::istreambuf_iterator<char>(in), {}};
    // A file that cannot be opened reads as empty and fails here too. The largest image ends at
    // 100h + FE00h = FF00h, which leaves the stack 254 bytes below its start at FFFEh.
    if (program.empty() || program.size() > 0xFE00) {
        m.run.problem = "no program at " + path;
        return m.run;
    }
    if (uc_open(UC_ARCH_X86, UC_MODE_16, &m.uc) != UC_ERR_OK) {
        m.run.problem = "no emulated processor";
        return m.run;
    }
    uc_mem_map(m.uc, 0, memory_bytes, UC_PROT_ALL);
    // Loaded before the hooks are added; the hooks then hold the address of m, which has to stay
    // in place until uc_close.
    load(m.uc, program);
    uc_hook in_hook, out_hook, video_hook, interrupt_hook, code_hook;
    uc_hook_add(m.uc, &in_hook, UC_HOOK_INSN, reinterpret_cast<void*>(on_in), &m, 1, 0, UC_X86_INS_IN);
    uc_hook_add(m.uc, &out_hook, UC_HOOK_INSN, reinterpret_cast<void*>(on_out), &m, 1, 0, UC_X86_INS_OUT);
    // The range covers the 32 KB from B8000h to BFFFFh, both ends included, so the monochrome page
    // at B0000h is not counted.
    uc_hook_add(m.uc, &video_hook, UC_HOOK_MEM_READ | UC_HOOK_MEM_WRITE, reinterpret_cast<void*>(on_video), &m,
                cga_page, cga_page + 0x7FFF);
    uc_hook_add(m.uc, &interrupt_hook, UC_HOOK_INTR, reinterpret_cast<void*>(on_interrupt), &m, 1, 0);
    for (const auto& [offset, probe] : probes) {
        uint32_t at = linear(program_segment, offset);
        // Begin and end are the same address, so on_code is called for that one instruction,
        // before it executes. The hooks above pass 1 and 0, a begin past the end, which to unicorn
        // means every address.
        uc_hook_add(m.uc, &code_hook, UC_HOOK_CODE, reinterpret_cast<void*>(on_code), &m, at, at);
    }
    // Reaching the instruction limit is no error to unicorn: it returns UC_ERR_OK with ended still
    // false, which the second branch below reports.
    uc_err error = uc_emu_start(m.uc, linear(program_segment, 0x100), 0, 0, most_instructions);
    if (error != UC_ERR_OK && m.run.problem.empty()) {
        std::ostringstream why;
        why << "the processor stopped: " << uc_strerror(error) << " at " << std::hex << reg(m.uc, UC_X86_REG_CS) << ":"
            << reg(m.uc, UC_X86_REG_IP);
        m.run.problem = why.str();
    } else if (!m.run.ended && m.run.problem.empty()) {
        m.run.problem = "the program did not end";
    }
    m.run.cga_page.resize(page_bytes);
    uc_mem_read(m.uc, cga_page, m.run.cga_page.data(), page_bytes);
    uc_close(m.uc);
    return m.run;
}

// Takes the first of the two hex columns as the value, cut to 16 bits: a line "104 104 op_decode"
// gives op_decode = 0104h. Lines of another shape are skipped, a repeated name keeps its last
// value, and a file that cannot be opened gives an empty map, so callers should check that their
// names are there.
std::map<std::string, uint16_t> nasm_symbols(const std::string& map_path) {
    std::map<std::string, uint16_t> symbols;
    std::ifstream in(map_path);
    static const std::regex line(R"(^\s*([0-9A-F]+)\s+([0-9A-F]+)\s+(\S+)\s*$)");
    std::smatch m;
    for (std::string text; std::getline(in, text);)
        if (std::regex_match(text, m, line)) symbols[m[3]] = static_cast<uint16_t>(std::stoul(m[1], nullptr, 16));
    return symbols;
}

}  // namespace cpu
