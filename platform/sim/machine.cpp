// The scripted machine: its set-up and its readings for the tests, the run
// of a program to its end, the running process and the faults a test lays.
#include <stdlib.h>

#include <fstream>
#include <memory>

#include "platform/emulated_pc/environment_block.h"
#include "platform/sim/machine_internal.h"
#include "platform/sim/sim.h"

namespace sim {

namespace {

// Splits a DOS path into its drive and the components below the root.
struct DosPath {
    char drive;
    std::vector<std::string> parts;
};

DosPath split(const Machine& m, const std::string& path) {
    DosPath p{static_cast<char>('A' + m.drive), {}};
    std::string rest = path;
    if (rest.size() >= 2 && rest[1] == ':') {
        p.drive = upper(rest[0]);
        rest = rest.substr(2);
    }
    std::string full = (!rest.empty() && rest[0] == '\\') ? rest : m.current_directory + "\\" + rest;
    std::string part;
    auto flush = [&] {
        if (part == "..") {
            if (!p.parts.empty()) p.parts.pop_back();
        } else if (!part.empty() && part != ".") {
            p.parts.push_back(part);
        }
        part.clear();
    };
    for (char c : full) {
        if (c == '\\')
            flush();
        else
            part += c;
    }
    flush();
    return p;
}

// The machine of the test that runs; fresh() puts a new one in its place.
std::unique_ptr<Machine> the_machine;

std::vector<uint8_t> build_environment(const Machine& m) {
    return m.use_raw_environment ? m.raw_environment : emulated_pc::environment_block(m.environment, m.program_path);
}

}  // namespace

std::string normal(const Machine& m, const std::string& path) {
    DosPath p = split(m, path);
    std::string s(1, p.drive);
    s += ":";
    for (auto& part : p.parts) s += "\\" + part;
    return upper(s);
}

Process& process() {
    Machine& m = current();
    if (m.processes.empty()) m.processes.push_back(Process{m.program_path, build_environment(m), {}});
    return m.processes.back();
}

bool take_fault(Machine& m, Op op, Fault& out) {
    // Each file service is a call above 0Ch.
    m.hard_error_mode = false;
    for (auto it = m.faults.begin(); it != m.faults.end(); ++it) {
        if (it->op != op) continue;
        if (it->skip > 0) {
            --it->skip;
            return false;
        }
        out = *it;
        m.faults.erase(it);
        return true;
    }
    return false;
}

uint16_t fault_error(Machine& m, const Fault& f) {
    if (f.critical != machine::critical::none) {
        if (m.hard_error_mode) {
            ++m.hard_errors_ignored;
            return 0;
        }
        m.last_critical = f.critical;
        if (m.version.major < 3) {
            ++m.hard_errors_unwound;
            m.hard_error_mode = true;
        }
        return machine::dos_error::fail_on_int24;
    }
    return f.dos_error;
}

uint16_t flush_error(Machine& m, OpenFile& f) {
    if (!f.unflushed) return 0;
    uint16_t error = fault_error(m, Fault{Op::close, 0, m.deferred_write_fault});
    // Ignored, the buffers count as written, their bytes lost.
    if (error == 0) f.unflushed = false;
    return error;
}

void close_handle(Machine& m, machine::Handle h) {
    auto it = m.open_files.find(h);
    if (it == m.open_files.end()) return;
    disk_close(it->second);
    m.open_files.erase(it);
}

void note_idle(Machine& m, const char* what) {
    if (++m.idle_reads > m.stall_limit) {
        m.idle_reads = 0;
        throw Stalled(what);
    }
}

Machine::Machine(Disk where) : disk(where) {
    if (disk == Disk::memory) {
        memory_directories.insert("C:");
    } else {
        char pattern[] = "/tmp/tav-sim-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr) throw std::runtime_error("cannot make the simulated disk");
        root = made;
        std::filesystem::create_directories(root / "C");
    }
    emulated_pc::fill_bios_data(*this);
}

Machine::~Machine() {
    for (auto& [h, f] : open_files) disk_close(f);
    std::error_code ignored;
    if (disk == Disk::host_folder) std::filesystem::remove_all(root, ignored);
}

void Machine::monochrome() {
    video_mode = emulated_pc::monochrome_mode;
    emulated_pc::fill_bios_data(*this);
}

void Machine::type(const std::string& characters) {
    for (unsigned char c : characters) keys.push_back(c);
}
void Machine::type_extended(uint8_t code) {
    keys.push_back(static_cast<uint16_t>(code << 8));
}
void Machine::type_word(uint16_t word) {
    keys.push_back(word);
}
void Machine::mouse(uint8_t buttons, uint8_t row, uint8_t column) {
    mouse_events.push_back({buttons, row, column, keys_taken + keys.size()});
}
void Machine::redirect_stdin(const std::string& data) {
    stdin_console = false;
    stdin_data = data;
    stdin_position = 0;
}

std::filesystem::path Machine::host_path(const std::string& dos_path) const {
    // The memory disk has no folder: a path here would land beside the test.
    if (disk == Disk::memory) throw std::logic_error("the memory disk has no host path");
    DosPath p = split(*this, dos_path);
    std::filesystem::path h = root / std::string(1, p.drive);
    for (auto& part : p.parts) h /= part;
    return h;
}

void Machine::write_file(const std::string& dos_path, const std::vector<uint8_t>& bytes) {
    if (disk == Disk::memory) {
        std::string p = normal(*this, dos_path);
        make_directory(p.substr(0, p.rfind('\\')));
        memory_files[p] = bytes;
        return;
    }
    auto h = host_path(dos_path);
    std::filesystem::create_directories(h.parent_path());
    std::ofstream out(h, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Machine::read_file(const std::string& dos_path) const {
    if (disk == Disk::memory) {
        auto it = memory_files.find(normal(*this, dos_path));
        return it == memory_files.end() ? std::vector<uint8_t>{} : it->second;
    }
    std::ifstream in(host_path(dos_path), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool Machine::file_exists(const std::string& dos_path) const {
    return path_kind(*this, dos_path) == PathKind::file;
}

void Machine::make_directory(const std::string& dos_path) {
    if (disk == Disk::memory) {
        // The folder and every folder above it, as create_directories makes them.
        std::string p = normal(*this, dos_path);
        for (size_t at = p.find('\\'); at != std::string::npos; at = p.find('\\', at + 1))
            memory_directories.insert(p.substr(0, at));
        memory_directories.insert(p);
        return;
    }
    std::filesystem::create_directories(host_path(dos_path));
}

emulated_pc::Page& Machine::video(uint16_t segment) {
    return segment == machine::monochrome_segment ? monochrome_video : color_video;
}

emulated_pc::Page& Machine::console_video() {
    return emulated_pc::console_page(*this);
}

std::string Machine::row_text(int row) {
    std::string s;
    for (int x = 1; x <= columns; ++x) s += static_cast<char>(character_at(row, x));
    return s;
}

uint8_t Machine::character_at(int row, int column) {
    return console_video()[((row - 1) * columns + (column - 1)) * 2];
}

uint8_t Machine::attribute_at(int row, int column) {
    return console_video()[((row - 1) * columns + (column - 1)) * 2 + 1];
}

Machine& fresh(Disk where) {
    the_machine.reset();
    the_machine = std::make_unique<Machine>(where);
    return *the_machine;
}

Machine& current() {
    if (!the_machine) fresh();
    return *the_machine;
}

int run(const std::function<void()>& program) {
    Machine& m = current();
    m.processes.clear();
    process();
    try {
        program();
    } catch (const ProgramEnded& end) {
        m.handles_open_at_end = static_cast<int>(m.processes.back().handles.size());
        for (auto h : m.processes.back().handles) close_handle(m, h);
        m.processes.clear();
        return end.status;
    }
    m.processes.clear();
    throw std::logic_error("the program returned instead of ending");
}

}  // namespace sim

// The PC behind the BIOS services: the running test's machine.
emulated_pc::Pc& emulated_pc::machine_pc() {
    return sim::current();
}
