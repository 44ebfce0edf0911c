// QEMU's PC (qemu-system-i386, SeaBIOS and its VGA BIOS, no KVM) for one
// run: started in a session of its own under `timeout`, as the test's own
// user (run-unprivileged --free-uid) under a process limit when the test
// runs as root, and driven through its QMP socket in the run's folder. The
// end of the object ends the session's process group, whatever became of
// the run.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/pc_keyboard.h"

namespace freedos {

using Clock = std::chrono::steady_clock;

struct QemuPc {
    std::filesystem::path folder;  // the socket, the memory reads and QEMU's log
    pid_t group = -1;              // the session's process group; -1 once it is gone
    int qmp = -1;
    std::string received;  // QMP's bytes not yet taken as a line
    int exit_status = -1;  // QEMU's own, once it has ended
    QemuPc() = default;
    QemuPc(const QemuPc&) = delete;
    QemuPc& operator=(const QemuPc&) = delete;
    ~QemuPc();
};

// Starts QEMU in `pc.folder` with the floppies A: (the boot disk) and B:;
// false with `problem` set when it cannot be started or its socket does
// not answer. `seconds` bounds the whole run.
bool start(QemuPc& pc, const std::filesystem::path& floppy_a, const std::filesystem::path& floppy_b,
           bool b_write_protected, int seconds, std::string& problem);

// `size` bytes of guest memory from physical `address` (QMP pmemsave).
bool read_memory(QemuPc& pc, uint32_t address, uint32_t size, Bytes& bytes);

// Presses and releases `key` through the keyboard controller, its modifier
// around it (QMP send-key): the BIOS's INT 9 sees the key's scan codes.
bool send_key(QemuPc& pc, const PcKey& key);

// Waits until QEMU has ended, by `deadline` at the latest; its exit status.
bool wait_end(QemuPc& pc, Clock::time_point deadline);

// QEMU's own lines (its standard error), for a failure's message.
std::string log_of(const QemuPc& pc);

// The user the machine runs as when the tests run as root (the user's
// processes bound by the limit), the test's own and no other's; the test's
// own user otherwise. 0 when none can be had.
uid_t machine_user();

}  // namespace freedos
