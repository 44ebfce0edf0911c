// The DOS half of platform/machine.h on the simulated machine: INT 21h
// served from the machine's state, files from its disk (disk.cpp).
#include <fcntl.h>

#include <algorithm>

#include "platform/emulated_pc/environment_block.h"
#include "platform/emulated_pc/teletype.h"
#include "platform/sim/machine_internal.h"

namespace machine {

using sim::current;
using sim::Op;

namespace {

// Standard output on the console: the BIOS teletype at the cursor.
void teletype(sim::Machine& m, uint8_t byte) {
    if (emulated_pc::teletype(m, byte)) ++m.bells;
}

// The strings of an environment block, up to the empty string that closes
// them or the block's end.
std::vector<std::string> environment_strings(const std::vector<uint8_t>& block) {
    std::vector<std::string> strings;
    size_t at = 0;
    while (at < block.size() && block[at] != 0) {
        size_t end = at;
        while (end < block.size() && block[end] != 0) ++end;
        strings.emplace_back(block.begin() + static_cast<std::ptrdiff_t>(at),
                             block.begin() + static_cast<std::ptrdiff_t>(end));
        at = end + 1;
    }
    return strings;
}

// Enters a file just opened into the table under the next handle, owned by
// the running process.
Handle give_handle(sim::Machine& m, sim::OpenFile file, uint8_t access_code) {
    Handle handle = m.next_handle++;
    file.access = access_code;
    m.open_files[handle] = file;
    sim::process().handles.push_back(handle);
    return handle;
}

}  // namespace

DosVersion dos_version() {
    return current().version;
}

uint8_t environment_byte(uint32_t offset) {
    const auto& block = sim::process().environment;
    return offset < block.size() && offset < environment_limit ? block[offset] : 0;
}

uint8_t current_drive() {
    return current().drive;
}

PathRules path_rules() {
    return PathRules{true, '\\'};
}

DosResult dos_open(const char* path, uint8_t access_code) {
    auto& m = current();
    m.file_events.push_back({Op::open, path, 0, {}, access_code});
    sim::Fault f;
    if (sim::take_fault(m, Op::open, f)) return {sim::fault_error(m, f), 0};
    if (!sim::parent_exists(m, path)) return {dos_error::path_not_found, 0};
    sim::PathKind kind = sim::path_kind(m, path);
    if (kind == sim::PathKind::directory) return {dos_error::access_denied, 0};
    if (kind == sim::PathKind::missing) return {dos_error::file_not_found, 0};
    if ((access_code & 7) > access::read_write) return {dos_error::invalid_access_code, 0};
    if ((access_code & 7) != access::read_only && m.read_only.count(sim::normal(m, path)) != 0)
        return {dos_error::access_denied, 0};
    int flags = (access_code & 7) == access::read_only    ? O_RDONLY
                : (access_code & 7) == access::write_only ? O_WRONLY
                                                          : O_RDWR;
    sim::OpenFile file;
    if (!sim::disk_open(m, path, flags, file)) return {dos_error::access_denied, 0};
    return {0, give_handle(m, file, access_code)};
}

DosResult dos_create(const char* path, uint16_t) {
    auto& m = current();
    m.file_events.push_back({Op::create, path, 0, {}});
    sim::Fault f;
    if (sim::take_fault(m, Op::create, f)) return {sim::fault_error(m, f), 0};
    if (!sim::parent_exists(m, path)) return {dos_error::path_not_found, 0};
    if (sim::path_kind(m, path) == sim::PathKind::directory || m.read_only.count(sim::normal(m, path)) != 0)
        return {dos_error::access_denied, 0};
    sim::OpenFile file;
    if (!sim::disk_open(m, path, O_RDWR | O_CREAT | O_TRUNC, file)) return {dos_error::access_denied, 0};
    return {0, give_handle(m, file, access::read_write)};
}

uint16_t dos_close(Handle handle) {
    auto& m = current();
    m.file_events.push_back({Op::close, "", 0, {}});
    sim::Fault f;
    bool faulted = sim::take_fault(m, Op::close, f);
    auto it = m.open_files.find(handle);
    if (it == m.open_files.end()) return faulted ? sim::fault_error(m, f) : dos_error::invalid_handle;
    // The handle goes whatever the close reports: the program has no other
    // way to give it back.
    uint16_t error = faulted ? sim::fault_error(m, f) : sim::flush_error(m, it->second);
    sim::close_handle(m, handle);
    auto& hs = sim::process().handles;
    hs.erase(std::remove(hs.begin(), hs.end(), handle), hs.end());
    return error;
}

uint16_t dos_commit(Handle handle) {
    auto& m = current();
    m.file_events.push_back({Op::commit, "", 0, {}});
    sim::Fault f;
    if (sim::take_fault(m, Op::commit, f)) return sim::fault_error(m, f);
    auto it = m.open_files.find(handle);
    if (it == m.open_files.end()) return dos_error::invalid_handle;
    return sim::flush_error(m, it->second);
}

uint16_t dos_delete(const char* path) {
    auto& m = current();
    m.file_events.push_back({Op::remove, path, 0, {}});
    sim::Fault f;
    if (sim::take_fault(m, Op::remove, f)) return sim::fault_error(m, f);
    if (m.deferred_write_fault != critical::none)
        return sim::fault_error(m, sim::Fault{Op::remove, 0, m.deferred_write_fault});
    if (!sim::parent_exists(m, path)) return dos_error::path_not_found;
    sim::PathKind kind = sim::path_kind(m, path);
    if (kind == sim::PathKind::missing) return dos_error::file_not_found;
    if (kind == sim::PathKind::directory || m.read_only.count(sim::normal(m, path)) != 0)
        return dos_error::access_denied;
    return sim::disk_remove(m, path) ? 0 : dos_error::access_denied;
}

SeekResult dos_seek(Handle handle, uint32_t offset, uint8_t origin) {
    auto& m = current();
    sim::Fault f;
    if (sim::take_fault(m, Op::seek, f)) return {sim::fault_error(m, f), 0};
    auto it = m.open_files.find(handle);
    if (it == m.open_files.end()) return {dos_error::invalid_handle, 0};
    int whence = origin == seek_from::start ? SEEK_SET : origin == seek_from::current ? SEEK_CUR : SEEK_END;
    int64_t at = sim::disk_seek(
        m, it->second,
        origin == seek_from::start ? static_cast<int64_t>(offset) : static_cast<int64_t>(static_cast<int32_t>(offset)),
        whence);
    if (at < 0) return {dos_error::invalid_function, 0};
    return {0, static_cast<uint32_t>(at)};
}

DosResult dos_read(Handle handle, void* buffer, uint16_t count) {
    auto& m = current();
    auto it = m.open_files.find(handle);
    uint32_t at = it == m.open_files.end() ? 0 : static_cast<uint32_t>(sim::disk_seek(m, it->second, 0, SEEK_CUR));
    m.file_events.push_back({Op::read, "", at, {}});
    sim::Fault f;
    if (sim::take_fault(m, Op::read, f)) return {sim::fault_error(m, f), 0};
    if (it == m.open_files.end()) return {dos_error::invalid_handle, 0};
    if ((it->second.access & 7) == access::write_only) return {dos_error::access_denied, 0};
    int64_t n = sim::disk_read(m, it->second, buffer, count);
    if (n < 0) return {dos_error::access_denied, 0};
    return {0, static_cast<uint16_t>(n)};
}

DosResult dos_write(Handle handle, const void* buffer, uint16_t count) {
    auto& m = current();
    auto it = m.open_files.find(handle);
    uint32_t at = it == m.open_files.end() ? 0 : static_cast<uint32_t>(sim::disk_seek(m, it->second, 0, SEEK_CUR));
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    m.file_events.push_back({Op::write, "", at, std::vector<uint8_t>(bytes, bytes + count)});
    sim::Fault f;
    if (sim::take_fault(m, Op::write, f)) {
        if (f.short_write) return {0, 0};
        return {sim::fault_error(m, f), 0};
    }
    if (it == m.open_files.end()) return {dos_error::invalid_handle, 0};
    if ((it->second.access & 7) == access::read_only) return {dos_error::access_denied, 0};
    if (m.deferred_write_fault != critical::none) {
        // Into the buffers, which never reach the disk.
        it->second.unflushed = true;
        sim::disk_seek(m, it->second, count, SEEK_CUR);
        return {0, count};
    }
    uint32_t room = at >= m.file_size_limit ? 0 : m.file_size_limit - at;
    // No room, no byte: the file does not grow to the position either.
    if (room == 0 && count != 0) return {0, 0};
    int64_t n = sim::disk_write(m, it->second, buffer, static_cast<uint16_t>(std::min<uint32_t>(count, room)));
    if (n < 0) return {dos_error::access_denied, 0};
    return {0, static_cast<uint16_t>(n)};
}

uint8_t critical_error() {
    return current().last_critical;
}

TimeOfDay time_of_day() {
    auto& m = current();
    if (m.clock_step == 0) sim::note_idle(m, "the clock does not move and the program waits for it");
    m.clock = (m.clock + m.clock_step) % 8640000;
    if (m.on_clock_read) m.on_clock_read(m);
    uint32_t c = m.clock;
    return TimeOfDay{static_cast<uint8_t>(c / 360000), static_cast<uint8_t>(c / 6000 % 60),
                     static_cast<uint8_t>(c / 100 % 60), static_cast<uint8_t>(c % 100)};
}

void idle(uint16_t hundredths) {
    // The program sleeps: a clock that moves has moved by the time asked
    // for when it wakes; a wait for input alone moves nothing.
    auto& m = current();
    m.idles.push_back(hundredths);
    if (hundredths != wait_for_input && m.clock_step != 0) m.clock = (m.clock + hundredths) % 8640000;
}

bool stdin_is_console() {
    return current().stdin_console;
}
bool stdout_is_console() {
    return current().stdout_console;
}

void stdout_byte(uint8_t byte) {
    auto& m = current();
    m.stdout_data.push_back(static_cast<char>(byte));
    if (m.stdout_console) teletype(m, byte);
}

int16_t stdin_byte() {
    auto& m = current();
    if (m.stdin_position >= m.stdin_data.size()) return -1;
    return static_cast<uint8_t>(m.stdin_data[m.stdin_position++]);
}

uint16_t shrink_memory() {
    ++current().shrink_requests;
    return 0;
}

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
    size_t index = m.execs.size() - 1;
    auto it = m.programs.find(sim::upper(path));
    if (it == m.programs.end()) return dos_error::file_not_found;
    // The child gets a copy of the parent's environment strings and its own
    // program path behind them.
    std::vector<uint8_t> env = emulated_pc::environment_block(environment_strings(sim::process().environment), path);
    m.processes.push_back(sim::Process{path, env, {}});
    int status = 0;
    try {
        it->second();
    } catch (const sim::ProgramEnded& e) {
        status = e.status;
    }
    for (auto h : m.processes.back().handles) sim::close_handle(m, h);
    m.processes.pop_back();
    m.execs[index].child_status = status;
    sim::process().child_return_code = static_cast<uint8_t>(status);  // a normal end
    return 0;
}

uint16_t child_return_code() {
    return sim::process().child_return_code;
}

void terminate(uint8_t status) {
    throw sim::ProgramEnded{status};
}

}  // namespace machine
