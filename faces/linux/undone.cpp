// What a run left undone, as the one line on standard error that the Linux
// programs write once the terminal is theirs no more: the file and the
// system's reason after the error report, and for TAVFRESH what did not
// happen and what it means.
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "core/common/program.h"
#include "core/common/settings_file.h"
#include "faces/linux/shown.h"
#include "platform/host/file_locks.h"
#include "platform/host/notes.h"
#include "platform/host/process.h"
#include "platform/host/program_path.h"
#include "platform/machine.h"

namespace u = undone;

namespace host {

namespace {

std::string absolute(const std::string& path) {
    return path.empty() || path[0] == '/' ? path : current_directory() + "/" + path;
}

// Why the last file call failed: the machine's note where the errno is
// not the true reason, otherwise the errno's own words.
std::string why(const Notes& n) {
    switch (n.failed_problem) {
        case FileProblem::fifo:
            return "a FIFO";
        case FileProblem::socket:
            return "a socket";
        case FileProblem::dangling_link:
            return "a dangling symbolic link";
        case FileProblem::planted_link:
            return "through another user's symbolic link in a shared sticky directory, not followed";
        case FileProblem::locked:
            return "locked by another program for " + std::to_string(lock_wait_ms / 1000) + " seconds";
        case FileProblem::not_opened:
            return "names another file than the one opened (renamed or replaced meanwhile)";
        case FileProblem::none:
            break;
    }
    return ::strerror(n.failed_errno);
}

std::string reason(int error) {
    return error == 0 ? std::string{} : " (" + std::string(::strerror(error)) + ")";
}

// The reason of the last file call that failed, in brackets.
std::string file_reason(const Notes& n) {
    return n.failed_errno == 0 ? std::string{} : " (" + why(n) + ")";
}

// Why TAVCOLOR did not run; empty when the interpreter ran.
std::string interpreter_problem(const Notes& n, uint8_t what) {
    const char* comspec = ::getenv("COMSPEC");
    if ((what & u::no_interpreter) != 0) {
        std::string line = "COMSPEC is not set";
        size_t slash = n.program_path.rfind('/');
        std::string command = n.program_path.substr(0, slash == std::string::npos ? 0 : slash + 1) + "command";
        if (slash != std::string::npos && ::access(command.c_str(), X_OK) == 0)
            line += " (COMSPEC=" + command + " runs it)";
        return line;
    }
    if ((what & u::interpreter_too_long) != 0) return "COMSPEC is 128 characters or longer (127 at most)";
    if ((what & u::interpreter_start) != 0)
        return "the interpreter " + std::string(comspec != nullptr ? comspec : "") + " could not be started" +
               reason(n.exec_errno);
    return {};
}

std::string reset_sentence(const Notes& n, uint8_t what) {
    std::string interpreter = interpreter_problem(n, what);
    if ((what & u::reset_marker) == 0) {
        // --file's file, or the current directory's.
        const std::string& named = process().named_file.file;
        return interpreter + ", so TAVCOLOR did not run; the reset marker is written into " +
               name_on_disk(named.empty() ? current_directory() + "/" + settings_file_name : named) +
               ", and TAVCOLOR writes the default colours the next time it " +
               (named.empty() ? "starts from that directory" : "opens that file");
    }
    std::string marker = "the reset marker could not be written into " +
                         absolute(n.failed_path.empty() ? settings_file_name : n.failed_path) + file_reason(n);
    if (interpreter.empty()) return marker + "; the interpreter ran, but the colours were not reset";
    return marker + ", and " + interpreter + ": nothing was reset";
}

}  // namespace

}  // namespace host

void tell_undone(uint8_t what) {
    if (what == 0) return;
    host::Notes& n = host::notes();
    std::string sentence;
    if ((what & u::file_operation) != 0) {
        // The report names the failure in DOS's words; this line names the
        // file and the system's own reason.
        if (n.failed_errno == 0) return;
        sentence = host::absolute(n.failed_path) + ": " + host::why(n);
    } else {
        sentence = host::reset_sentence(n, what);
    }
    n.farewell = n.program_name + ": " + command_line::shown(sentence) + "\n";
}
