/*
 * Carries out a program's DOS, clock, keyboard and video calls on one global Machine, with files
 * under a temporary host folder standing for the drives. A test prepares the machine got from
 * fresh() or current(), run() starts the program, and its calls read and change that machine until
 * terminate() throws back to run() with the exit status. The DOS file calls try the scripted
 * faults first and then reach a host file through a handle table shared by the whole process. The
 * last entry of the process stack lists the handles to close when that program ends. References
 * from current() die at the next fresh().
 */
#include "platform/sim/sim.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <memory>

#include "platform/emulated_dos/teletype.h"

namespace sim {

namespace {

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Splits a DOS path into its drive and the components below the root.
struct DosPath {
    char drive;
    std::vector<std::string> parts;
};

// Resolves a path against the machine's drive and directory. With current directory \TAVRO,
// "..\DOS\.\X" becomes \TAVRO\..\DOS\.\X and leaves the parts DOS and X. Only the drive letter is
// put in upper case; the parts keep the caller's spelling.
DosPath split(const Machine& m, const std::string& path) {
    DosPath p{static_cast<char>('A' + m.drive), {}};
    std::string rest = path;
    if (rest.size() >= 2 && rest[1] == ':') {
        p.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
        rest = rest.substr(2);
    }
    // A relative path after a drive letter uses the same current directory, whichever drive it
    // names.
    std::string full = (!rest.empty() && rest[0] == '\\') ? rest : m.current_directory + "\\" + rest;
    std::string part;
    auto flush = [&] {
        if (part == "..") {
            // At the root ".." has nothing to remove, so no path climbs out of its drive's folder.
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
    // The last component has no backslash behind it to flush it.
    flush();
    return p;
}

// The spelling under which read_only is searched: in \TAVRO, "c:tavdata" gives "C:\TAVRO\TAVDATA".
// An entry in that set must have this full upper-case form to match.
std::string normal(const Machine& m, const std::string& path) {
    DosPath p = split(m, path);
    std::string s(1, p.drive);
    s += ":";
    for (auto& part : p.parts) s += "\\" + part;
    return upper(s);
}

// The access code is kept because dos_read and dos_write refuse the wrong direction by it before
// they touch the descriptor.
struct OpenFile {
    int fd;
    uint8_t access;
};
std::map<machine::Handle, OpenFile> open_files;
// Only counts up while a machine lives, so the number of a closed file is not given out again and
// a stale handle gets invalid_handle.
machine::Handle next_handle = 5;

// Defined after the open files: the last machine is destroyed at exit
// before them, and its destructor closes the files a stalled run left open.
std::unique_ptr<Machine> the_machine;

// Returns the fault that fires on this call of `op`, if any.
bool take_fault(Machine& m, Op op, Fault& out) {
    for (auto it = m.faults.begin(); it != m.faults.end(); ++it) {
        if (it->op != op) continue;
        if (it->skip > 0) {
            --it->skip;
            // Stops at the first fault for this op, so a later one for the same op starts counting
            // only when the earlier has fired. With skip 2, two calls pass and the third fails.
            return false;
        }
        out = *it;
        m.faults.erase(it);
        return true;
    }
    return false;
}

// A fault's error as the DOS call returns it.
uint16_t fault_error(Machine& m, const Fault& f) {
    // A critical code outranks dos_error. It stays in last_critical after later calls succeed,
    // until another critical fault replaces it.
    if (f.critical != machine::critical::none) {
        m.last_critical = f.critical;
        return machine::dos_error::fail_on_int24;
    }
    return f.dos_error;
}

// Ignores a handle that is not open, so a process's list may still name a file closed elsewhere.
// It leaves that list alone; dos_close removes the entry itself.
void close_handle(machine::Handle h) {
    auto it = open_files.find(h);
    if (it == open_files.end()) return;
    ::close(it->second.fd);
    open_files.erase(it);
}

// Lays out the block as DOS does: with the one string "A=1" it is A=1, 0, 0, the word 1 low byte
// first, the program path, 0. A raw block is passed on unchanged.
std::vector<uint8_t> build_environment(const Machine& m) {
    if (m.use_raw_environment) return m.raw_environment;
    std::vector<uint8_t> block;
    for (auto& s : m.environment) {
        block.insert(block.end(), s.begin(), s.end());
        block.push_back(0);
    }
    if (m.environment.empty()) block.push_back(0);  // a block holding no string
    block.push_back(0);
    block.push_back(1);  // the word: one string follows
    block.push_back(0);
    block.insert(block.end(), m.program_path.begin(), m.program_path.end());
    block.push_back(0);
    return block;
}

// Makes the first process on demand, so services also work before run(). The reference points into
// a vector and does not survive the push of a child in exec_program.
Process& process() {
    Machine& m = current();
    if (m.processes.empty()) m.processes.push_back(Process{m.program_path, build_environment(m), {}});
    return m.processes.back();
}

void note_idle(Machine& m, const char* what) {
    // Empty key polls and reads of a standing clock share this counter. With a limit of 200000,
    // the 200001st in a row throws; zeroing first lets the machine be used again afterwards.
    if (++m.idle_reads > m.stall_limit) {
        m.idle_reads = 0;
        throw Stalled(what);
    }
}

// Standard output on the console: the BIOS teletype at the cursor.
void teletype(Machine& m, uint8_t byte) {
    if (emulated_dos::teletype(m.console_video().data(), m.columns, m.cursor_row, m.cursor_column, byte)) ++m.bells;
}

}  // namespace

Machine::Machine() {
    // mkdtemp writes the final name over the X's, so this must be a writable array, not a pointer
    // to a literal.
    char pattern[] = "/tmp/tav-sim-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr) throw std::runtime_error("cannot make the simulated disk");
    root = made;
    // Only drive C gets a folder. A file call on another drive answers path_not_found until the
    // test creates something there.
    std::filesystem::create_directories(root / "C");
    bios[0x63] = 0xD4;
    // Each cell is a character byte followed by its attribute: blanks in light grey on black.
    for (size_t i = 0; i < machine::video_page_bytes; i += 2) {
        monochrome_video[i] = color_video[i] = ' ';
        monochrome_video[i + 1] = color_video[i + 1] = 7;
    }
}

// Descriptors are closed before the folder goes, and numbering returns to 5 so that each test sees
// the same handles. The error_code overload keeps a failed removal from throwing out of a
// destructor.
Machine::~Machine() {
    for (auto& [h, f] : open_files) ::close(f.fd);
    open_files.clear();
    next_handle = 5;
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

// Both values must change together: the program can read the port byte through bios_data_byte,
// while console_video() goes by the mode. Screen contents are not touched.
void Machine::monochrome() {
    bios[0x63] = 0xB4;
    video_mode = 7;
}

void Machine::type(const std::string& characters) {
    // The unsigned type stops sign extension: byte E4h must become key word 00E4h, not FFE4h.
    for (unsigned char c : characters) keys.push_back(c);
}
void Machine::type_extended(uint8_t code) {
    // The code goes in the high byte over a zero low byte: 3Bh gives 3B00h.
    keys.push_back(static_cast<uint16_t>(code << 8));
}
void Machine::type_word(uint16_t word) {
    keys.push_back(word);
}
void Machine::redirect_stdin(const std::string& data) {
    stdin_console = false;
    stdin_data = data;
    stdin_position = 0;
}

// File names keep their case here, so on a case-sensitive host a test and the program must spell
// them alike, though the read_only check ignores case.
std::filesystem::path Machine::host_path(const std::string& dos_path) const {
    DosPath p = split(*this, dos_path);
    std::filesystem::path h = root / std::string(1, p.drive);
    for (auto& part : p.parts) h /= part;
    return h;
}

// Works behind the program's back: it makes missing parent folders, ignores read_only, uses up no
// fault and leaves no file event.
void Machine::write_file(const std::string& dos_path, const std::vector<uint8_t>& bytes) {
    auto h = host_path(dos_path);
    std::filesystem::create_directories(h.parent_path());
    std::ofstream out(h, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A missing file reads as an empty one; file_exists() tells them apart.
std::vector<uint8_t> Machine::read_file(const std::string& dos_path) const {
    std::ifstream in(host_path(dos_path), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool Machine::file_exists(const std::string& dos_path) const {
    return std::filesystem::is_regular_file(host_path(dos_path));
}

void Machine::make_directory(const std::string& dos_path) {
    std::filesystem::create_directories(host_path(dos_path));
}

std::array<uint8_t, machine::video_page_bytes>& Machine::video(uint16_t segment) {
    return segment == machine::monochrome_segment ? monochrome_video : color_video;
}

std::array<uint8_t, machine::video_page_bytes>& Machine::console_video() {
    return video(video_mode == 7 ? machine::monochrome_segment : machine::color_segment);
}

std::string Machine::row_text(int row) {
    std::string s;
    for (int x = 1; x <= columns; ++x) s += static_cast<char>(character_at(row, x));
    return s;
}

// Rows and columns count from 1 and are not range-checked. At 80 columns, row 2 column 1 is byte
// 160 and its attribute byte 161.
uint8_t Machine::character_at(int row, int column) {
    return console_video()[((row - 1) * columns + (column - 1)) * 2];
}

uint8_t Machine::attribute_at(int row, int column) {
    return console_video()[((row - 1) * columns + (column - 1)) * 2 + 1];
}

Machine& fresh() {
    // Destroying the old machine first matters, since its destructor clears the handle table and
    // numbering that the new one will use.
    the_machine.reset();
    the_machine = std::make_unique<Machine>();
    return *the_machine;
}

Machine& current() {
    if (!the_machine) fresh();
    return *the_machine;
}

int run(const std::function<void()>& program) {
    Machine& m = current();
    // Drops what a stalled run left, then builds the first process from the current settings, so
    // the environment and program path must be set before run().
    m.processes.clear();
    process();
    try {
        program();
    } catch (const ProgramEnded& end) {
        // Counted before the loop closes them, as the list is gone afterwards. Exceptions other
        // than ProgramEnded pass through to the test and leave files open until the machine is
        // destroyed.
        m.handles_open_at_end = static_cast<int>(m.processes.back().handles.size());
        for (auto h : m.processes.back().handles) close_handle(h);
        m.processes.clear();
        return end.status;
    }
    m.processes.clear();
    throw std::logic_error("the program returned instead of ending");
}

}  // namespace sim

// ------------------------------------------------------------------ machine

namespace machine {

using sim::current;
using sim::Op;

DosVersion dos_version() {
    return current().version;
}

uint8_t environment_byte(uint16_t offset) {
    const auto& block = sim::process().environment;
    return offset < block.size() ? block[offset] : 0;
}

uint8_t current_drive() {
    return current().drive;
}

PathRules path_rules() {
    return PathRules{true, '\\'};
}

DosResult dos_open(const char* path, uint8_t access_code) {
    auto& m = current();
    // Recorded before any check, so refused and faulted opens appear in file_events too.
    m.file_events.push_back({Op::open, path, 0, {}, access_code});
    sim::Fault f;
    if (sim::take_fault(m, Op::open, f)) return {sim::fault_error(m, f), 0};
    auto h = m.host_path(path);
    // The order of these checks decides which error the program sees: a missing folder is reported
    // ahead of a missing file.
    if (!std::filesystem::is_directory(h.parent_path())) return {dos_error::path_not_found, 0};
    if (std::filesystem::is_directory(h)) return {dos_error::access_denied, 0};
    if (!std::filesystem::exists(h)) return {dos_error::file_not_found, 0};
    // Only the low three bits select the direction; the sharing bits above are ignored. 42h counts
    // as 2, read and write.
    if ((access_code & 7) > access::read_write) return {dos_error::invalid_access_code, 0};
    if ((access_code & 7) != access::read_only && m.read_only.count(sim::normal(m, path)) != 0)
        return {dos_error::access_denied, 0};
    int flags = (access_code & 7) == access::read_only    ? O_RDONLY
                : (access_code & 7) == access::write_only ? O_WRONLY
                                                          : O_RDWR;
    int fd = ::open(h.c_str(), flags);
    if (fd < 0) return {dos_error::access_denied, 0};
    Handle handle = sim::next_handle++;
    sim::open_files[handle] = {fd, access_code};
    // Charged to the running process, whose end closes whatever it left open.
    sim::process().handles.push_back(handle);
    return {0, handle};
}

// The attribute argument has no effect. An existing file is emptied, and the handle allows both
// reading and writing.
DosResult dos_create(const char* path, uint16_t) {
    auto& m = current();
    m.file_events.push_back({Op::create, path, 0, {}});
    sim::Fault f;
    if (sim::take_fault(m, Op::create, f)) return {sim::fault_error(m, f), 0};
    auto h = m.host_path(path);
    if (!std::filesystem::is_directory(h.parent_path())) return {dos_error::path_not_found, 0};
    if (std::filesystem::is_directory(h) || m.read_only.count(sim::normal(m, path)) != 0)
        return {dos_error::access_denied, 0};
    int fd = ::open(h.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return {dos_error::access_denied, 0};
    Handle handle = sim::next_handle++;
    sim::open_files[handle] = {fd, access::read_write};
    sim::process().handles.push_back(handle);
    return {0, handle};
}

uint16_t dos_close(Handle handle) {
    auto& m = current();
    m.file_events.push_back({Op::close, "", 0, {}});
    sim::Fault f;
    // A faulted close leaves the file open and still listed for the process.
    if (sim::take_fault(m, Op::close, f)) return sim::fault_error(m, f);
    if (sim::open_files.count(handle) == 0) return dos_error::invalid_handle;
    sim::close_handle(handle);
    auto& hs = sim::process().handles;
    hs.erase(std::remove(hs.begin(), hs.end(), handle), hs.end());
    return 0;
}

SeekResult dos_seek(Handle handle, uint32_t offset, uint8_t origin) {
    auto& m = current();
    sim::Fault f;
    if (sim::take_fault(m, Op::seek, f)) return {sim::fault_error(m, f), 0};
    auto it = sim::open_files.find(handle);
    if (it == sim::open_files.end()) return {dos_error::invalid_handle, 0};
    int whence = origin == seek_from::start ? SEEK_SET : origin == seek_from::current ? SEEK_CUR : SEEK_END;
    // The offset is unsigned from the start but signed otherwise: FFFFFFFFh from the end means one
    // byte back. A target before the start of the file makes lseek fail. Seeks are not recorded in
    // file_events.
    off_t at = ::lseek(
        it->second.fd,
        origin == seek_from::start ? static_cast<off_t>(offset) : static_cast<off_t>(static_cast<int32_t>(offset)),
        whence);
    if (at < 0) return {dos_error::invalid_function, 0};
    return {0, static_cast<uint32_t>(at)};
}

DosResult dos_read(Handle handle, void* buffer, uint16_t count) {
    auto& m = current();
    auto it = sim::open_files.find(handle);
    // A seek by 0 only asks for the position. It is taken before the read moves it, and an unknown
    // handle is logged at 0.
    uint32_t at = it == sim::open_files.end() ? 0 : static_cast<uint32_t>(::lseek(it->second.fd, 0, SEEK_CUR));
    m.file_events.push_back({Op::read, "", at, {}});
    sim::Fault f;
    if (sim::take_fault(m, Op::read, f)) return {sim::fault_error(m, f), 0};
    if (it == sim::open_files.end()) return {dos_error::invalid_handle, 0};
    if ((it->second.access & 7) == access::write_only) return {dos_error::access_denied, 0};
    ssize_t n = ::read(it->second.fd, buffer, count);
    if (n < 0) return {dos_error::access_denied, 0};
    // At the end of the file this is success with 0 bytes. The count is 16 bits wide, so the
    // result always fits.
    return {0, static_cast<uint16_t>(n)};
}

DosResult dos_write(Handle handle, const void* buffer, uint16_t count) {
    auto& m = current();
    auto it = sim::open_files.find(handle);
    uint32_t at = it == sim::open_files.end() ? 0 : static_cast<uint32_t>(::lseek(it->second.fd, 0, SEEK_CUR));
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    // Copies the bytes before anything can fail, so the event shows what the program tried to
    // write, not what reached the file.
    m.file_events.push_back({Op::write, "", at, std::vector<uint8_t>(bytes, bytes + count)});
    sim::Fault f;
    if (sim::take_fault(m, Op::write, f)) {
        // No error and no bytes taken, as DOS reports a full disk; the caller notices only by
        // comparing the count.
        if (f.short_write) return {0, 0};
        return {sim::fault_error(m, f), 0};
    }
    if (it == sim::open_files.end()) return {dos_error::invalid_handle, 0};
    if ((it->second.access & 7) == access::read_only) return {dos_error::access_denied, 0};
    ssize_t n = ::write(it->second.fd, buffer, count);
    if (n < 0) return {dos_error::access_denied, 0};
    return {0, static_cast<uint16_t>(n)};
}

uint8_t critical_error() {
    return current().last_critical;
}

TimeOfDay time_of_day() {
    auto& m = current();
    if (m.clock_step == 0) sim::note_idle(m, "the clock does not move and the program waits for it");
    // Steps before reading, so a new machine first answers 12:00:00.01. The modulus is one day in
    // hundredths, 24 * 360000, and wraps midnight to 0.
    m.clock = (m.clock + m.clock_step) % 8640000;
    if (m.on_clock_read) m.on_clock_read(m);
    // Read after the hook, so a clock the hook has set is what the program gets.
    uint32_t c = m.clock;
    return TimeOfDay{static_cast<uint8_t>(c / 360000), static_cast<uint8_t>(c / 6000 % 60),
                     static_cast<uint8_t>(c / 100 % 60), static_cast<uint8_t>(c % 100)};
}

bool stdin_is_console() {
    return current().stdin_console;
}
bool stdout_is_console() {
    return current().stdout_console;
}

void stdout_byte(uint8_t byte) {
    auto& m = current();
    // Kept whether or not output is redirected; only console output also reaches the screen.
    m.stdout_data.push_back(static_cast<char>(byte));
    if (m.stdout_console) sim::teletype(m, byte);
}

int16_t stdin_byte() {
    auto& m = current();
    if (m.stdin_position >= m.stdin_data.size()) return -1;
    // The cast keeps byte FFh as 255, distinct from the -1 that marks the end of the data.
    return static_cast<uint8_t>(m.stdin_data[m.stdin_position++]);
}

uint16_t shrink_memory() {
    ++current().shrink_requests;
    return 0;
}

// Runs a registered function as the child program. The load is recorded before the lookup, so a
// failed one still leaves a record, with child_status -1. The tail is a length byte, the text and
// a carriage return: length 3 means 5 bytes copied.
uint16_t exec_program(const char* path, const uint8_t* tail, const Fcb& fcb1, const Fcb& fcb2) {
    auto& m = current();
    sim::ExecRecord record{path,
                           std::vector<uint8_t>(tail, tail + tail[0] + 2),
                           fcb1,
                           fcb2,
                           sim::process().environment,
                           -1,
                           m.shrink_requests};
    m.execs.push_back(record);
    // An index, because a child that runs programs itself grows execs and can move its elements.
    size_t index = m.execs.size() - 1;
    // The path is only put in upper case, not resolved, so programs must be keyed by the path as
    // the caller writes it.
    auto it = m.programs.find(sim::upper(path));
    if (it == m.programs.end()) return dos_error::file_not_found;
    // The child gets a copy of the parent's environment strings and its own
    // program path behind them.
    std::vector<uint8_t> env = sim::process().environment;
    // Steps over each string and its zero until it meets the empty string. For A=1, 0, B=2, 0, 0
    // it stops at 8, and the resize keeps 9 bytes, dropping the parent's word and path.
    size_t end = 0;
    while (end < env.size() && env[end] != 0) {
        while (end < env.size() && env[end] != 0) ++end;
        ++end;
    }
    // The minimum keeps a raw block without a final empty string from being lengthened.
    env.resize(std::min(env.size(), end + 1));
    env.push_back(1);
    env.push_back(0);
    env.insert(env.end(), path, path + std::strlen(path));
    env.push_back(0);
    m.processes.push_back(sim::Process{path, env, {}});
    int status = 0;
    // A child that simply returns counts as status 0, unlike the main program in run(). Stalled is
    // not caught here and ends the parent too.
    try {
        it->second();
    } catch (const sim::ProgramEnded& e) {
        status = e.status;
    }
    // Only the child's own files are closed; those of the parent stay open across the call.
    for (auto h : m.processes.back().handles) sim::close_handle(h);
    m.processes.pop_back();
    m.execs[index].child_status = status;
    return 0;
}

// Unwinds to the nearest exec_program or run(), destroying the program's locals on the way.
// Program code that caught everything would swallow its own end.
void terminate(uint8_t status) {
    throw sim::ProgramEnded{status};
}

uint8_t bios_data_byte(uint16_t offset) {
    // The mask keeps the index within 256 bytes: 463h and 63h read the same byte.
    return current().bios[offset & 0xFF];
}

VideoState video_state() {
    return VideoState{current().video_mode, current().columns};
}
bool is_ega() {
    return current().ega;
}

CursorPosition cursor_position() {
    return {current().cursor_row, current().cursor_column};
}
void set_cursor_position(uint8_t row, uint8_t column) {
    current().cursor_row = row;
    current().cursor_column = column;
}
uint16_t cursor_shape() {
    return current().cursor_shape;
}
void set_cursor_shape(uint16_t shape) {
    current().cursor_shape = shape;
    current().cursor_shapes_set.push_back(shape);
}

// Never blocks; on false, key_word is left as it was.
bool take_key(uint16_t& key_word) {
    auto& m = current();
    // Runs before the second test, so keys typed by the hook are delivered by this same call.
    if (m.keys.empty() && m.on_empty_keyboard) m.on_empty_keyboard(m);
    if (m.keys.empty()) {
        if (!m.later_keys.empty()) {
            // The key only enters the buffer now; this poll still answers empty and the next one
            // delivers it. Such a poll does not count towards a stall.
            m.keys.push_back(m.later_keys.front());
            m.later_keys.pop_front();
            return false;
        }
        sim::note_idle(m, "the program waits for a key that the test never typed");
        return false;
    }
    m.idle_reads = 0;
    key_word = m.keys.front();
    m.keys.pop_front();
    return true;
}

void bell() {
    ++current().bells;
}

// The programs reach only text page 0 of the two adapters; anything else is
// a fault of the program, and the simulated machine says so at once.
static void check_video_access(uint16_t segment, uint16_t offset) {
    // The exception is not ProgramEnded, so run() lets it through to the test.
    if ((segment != monochrome_segment && segment != color_segment) || offset >= video_page_bytes)
        throw std::logic_error("video access outside text page 0 of B000h/B800h");
}

uint8_t video_load(uint16_t segment, uint16_t offset) {
    check_video_access(segment, offset);
    return current().video(segment)[offset];
}

void video_store(uint16_t segment, uint16_t offset, uint8_t value) {
    check_video_access(segment, offset);
    current().video(segment)[offset] = value;
}

}  // namespace machine
