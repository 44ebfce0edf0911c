// The standard handles of platform/machine.h on Linux: standard output
// on the console through the BIOS teletype, or written to where it was
// redirected with Linux's line ends; standard input read as it comes.
#include "platform/host/standard_handles.h"

#include <errno.h>
#include <unistd.h>

#include <string>

#include "platform/emulated_pc/teletype.h"
#include "platform/host/file_locks.h"
#include "platform/host/terminal.h"
#include "platform/machine.h"
#include "platform/native/notes.h"

namespace {

using host::standard_handles;

// The BIOS teletype: standard output on the console, at the cursor.
void teletype(uint8_t byte) {
    host::terminal().dirty = true;
    if (emulated_pc::teletype(emulated_pc::machine_pc(), byte)) machine::bell();
}

void write_stdout(uint8_t byte) {
    native::Notes& n = native::notes();
    if (n.stdout_kept) {
        n.kept_output += static_cast<char>(byte);
        return;
    }
    for (;;) {
        ssize_t n = ::write(1, &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        return;
    }
}

}  // namespace

void host::flush_stdout() {
    StandardHandles& h = standard_handles();
    if (h.stdout_return_held) write_stdout('\r');
    h.stdout_return_held = false;
}

namespace machine {

bool stdin_is_console() {
    return standard_handles().stdin_console;
}
bool stdout_is_console() {
    return standard_handles().stdout_console;
}

void stdout_byte(uint8_t byte) {
    host::StandardHandles& h = standard_handles();
    if (h.stdout_console) {
        teletype(byte);
        return;
    }
    // Redirected, a line ends as Linux ends lines: a carriage return waits
    // to see whether a line feed follows it.
    bool held = h.stdout_return_held;
    h.stdout_return_held = byte == '\r';
    if (held && byte != '\n') write_stdout('\r');
    if (byte != '\r') write_stdout(byte);
}

int16_t stdin_byte() {
    host::StandardHandles& h = standard_handles();
    if (h.stdin_at >= h.stdin_buffer.size()) {
        if (h.stdin_ended) return -1;
        host::unlock_files();  // the read may wait for the next key
        host::update_display();
        h.stdin_buffer.resize(4096);
        h.stdin_at = 0;
        for (;;) {
            ssize_t n = ::read(0, h.stdin_buffer.data(), h.stdin_buffer.size());
            if (n < 0 && errno == EINTR) {
                host::update_display();
                continue;
            }
            if (n <= 0) {
                h.stdin_buffer.clear();
                h.stdin_ended = true;
                return -1;
            }
            h.stdin_buffer.resize(static_cast<size_t>(n));
            break;
        }
    }
    return h.stdin_buffer[h.stdin_at++];
}

}  // namespace machine
