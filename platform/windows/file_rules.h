// The Windows machine's file rules that need no Windows beneath them, so
// that they are checked on any machine (Wine shows neither reparse points
// nor share modes as Windows does): the DOS error of a Win32 error, the
// errno the program's last line names it by, the same-file check, the
// judgement of a reparse point, and the bounded wait for a lock.
#pragma once

#include <stdint.h>

#include "platform/native/dos_failure.h"
#include "platform/native/notes.h"

namespace windows_machine {

// The kinds of file call and the failure they end in, as both native
// machines name them.
using native::DosFailure;
using native::FileCall;

// Win32's error codes below 90 are DOS's own; the rest are told apart here.
DosFailure dos_failure(FileCall call, uint32_t win32_error);

// The errno that names a Win32 error in the line after the error report.
int errno_of(uint32_t win32_error);

// A file as NTFS tells it apart: its volume's serial number and its index
// on that volume (GetFileInformationByHandle).
struct FileIdentity {
    uint32_t volume;
    uint64_t index;
};
constexpr bool same_file(const FileIdentity& a, const FileIdentity& b) {
    return a.volume == b.volume && a.index == b.index;
}

// What a path whose last entry is a reparse point (a symbolic link, a
// junction) gives, judged as the Linux machine judges a symbolic link: an
// opening follows it to its target; nothing is made through one that
// leads nowhere; a reparse point of another kind (a cloud file's
// placeholder, deduplicated data) is a file and opens as one.
enum class ReparseVerdict { open, follow, refuse_dangling };
struct ReparseFacts {
    bool reparse_point;   // FILE_ATTRIBUTE_REPARSE_POINT on the entry itself
    bool name_surrogate;  // its tag names another entry (IsReparseTagNameSurrogate)
    bool target_exists;   // the entry opened through it exists
    bool creating;        // the call would make a new file
};
ReparseVerdict judge_reparse(const ReparseFacts& facts);

// Tries `try_lock` until it succeeds or native::lock_wait_ms have passed by
// `now_ms`, pausing between tries by `pause_ms` (1 ms growing to 20 ms:
// another program's save takes a millisecond or two). The clock and the
// pause are the caller's, so the wait is checked with a clock of its own.
template <class TryLock, class Now, class Pause>
bool lock_within_wait(TryLock try_lock, Now now_ms, Pause pause_ms) {
    const uint64_t start = now_ms();
    for (uint32_t pause = 1; !try_lock(); pause = pause * 2 > 20 ? 20 : pause * 2) {
        const uint64_t spent = now_ms() - start;
        if (spent >= native::lock_wait_ms) return false;
        const uint64_t left = native::lock_wait_ms - spent;
        pause_ms(static_cast<uint32_t>(pause < left ? pause : left));
    }
    return true;
}

}  // namespace windows_machine
