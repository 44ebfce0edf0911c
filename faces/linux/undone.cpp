// What a run left undone, as the one line on standard error that the Linux
// programs write once the terminal is theirs no more: the file and the
// system's reason after the error report, and for TAVFRESH what did not
// happen and what it means.
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/common/program.h"
#include "core/common/settings_file.h"
#include "faces/linux/face.h"
#include "platform/machine.h"
#include "platform/native/notes.h"
#include "platform/native/paths.h"
#include "platform/native/process.h"
#include "platform/native/program_path.h"
#include "platform/native/shown.h"

namespace u = undone;

namespace command_line {

namespace {

// What became of a current directory that has no path (current_directory()
// empty), with the name PWD still gives it.
std::string lost_directory() {
    std::vector<char> buffer(PATH_MAX + 1);
    errno = 0;
    bool removed = ::getcwd(buffer.data(), buffer.size()) == nullptr && errno == ENOENT;
    std::string line = removed ? "the current directory has been removed" : "the current directory cannot be told";
    const char* pwd = ::getenv("PWD");
    struct stat st {};
    if (pwd != nullptr && pwd[0] == '/')
        line += std::string(" (PWD=") + pwd + (::stat(pwd, &st) == 0 ? ", now another directory)" : ")");
    return line;
}

std::string absolute(const std::string& path) {
    return path.empty() || native::is_absolute_path(path) ? path : native::current_directory() + "/" + path;
}

// Why the last file call failed: the machine's note where the errno is
// not the true reason, otherwise the errno's own words.
std::string why(const native::Notes& n) {
    switch (n.failed_problem) {
        case native::FileProblem::fifo:
            return "a FIFO";
        case native::FileProblem::socket:
            return "a socket";
        case native::FileProblem::terminal:
            return "a terminal, which holds no records";
        case native::FileProblem::device:
            return "is a device";
        case native::FileProblem::kernel_file:
            return "is a kernel file";
        case native::FileProblem::dangling_link:
            return "a dangling symbolic link";
        case native::FileProblem::planted_link:
            return "through another user's symbolic link in a shared sticky directory, not followed";
        case native::FileProblem::planted_hard_link:
            return "a file with other names (hard links) in a shared sticky directory, not opened";
        case native::FileProblem::locked:
            return "locked by another program for " + std::to_string(native::lock_wait_ms / 1000) + " seconds";
        case native::FileProblem::not_opened:
            return "names another file than the one opened (renamed or replaced meanwhile)";
        case native::FileProblem::none:
            break;
    }
    return ::strerror(n.failed_errno);
}

// Where the reset marker went, or was to go: --file's file, or "tavdata"
// of the current directory (in the capitals it has on disk).
std::string marker_file() {
    const std::string& named = native::process().named_file.file;
    if (!named.empty()) return native::name_on_disk(named);
    std::string directory = native::current_directory();
    return native::name_on_disk((directory.empty() ? "." : directory) + "/" + settings_file_name);
}

std::string reason(int error) {
    return error == 0 ? std::string{} : " (" + std::string(::strerror(error)) + ")";
}

// The reason of the last file call that failed, in brackets.
std::string file_reason(const native::Notes& n) {
    return n.failed_errno == 0 ? std::string{} : " (" + why(n) + ")";
}

// How the interpreter ended, from its return code (not 0).
std::string interpreter_end(uint16_t code) {
    int low = code & 0xFF;
    if (code >> 8 == machine::child_end::control_c)
        return "was ended by signal " + std::to_string(low) + " (" + ::strsignal(low) + ")";
    return "ended with status " + std::to_string(low);
}

// Why TAVCOLOR did not run or did not finish; empty when the interpreter
// ran it.
std::string interpreter_problem(const native::Notes& n, uint8_t what) {
    const char* comspec = ::getenv("COMSPEC");
    if ((what & u::no_interpreter) != 0) {
        std::string line = "COMSPEC is not set";
        std::string shipped = shipped_interpreter(n.program_path);
        if (!shipped.empty()) line += " (COMSPEC=" + shipped + " runs it)";
        return line;
    }
    if ((what & u::interpreter_too_long) != 0) return "COMSPEC is 128 characters or longer (127 at most)";
    if ((what & u::interpreter_start) != 0)
        return "the interpreter " + std::string(comspec != nullptr ? comspec : "") + " could not be started" +
               reason(n.exec_errno);
    if ((what & u::interpreter_failed) != 0)
        return "the interpreter " + std::string(comspec != nullptr ? comspec : "") + " " +
               interpreter_end(native::process().child_return_code);
    return {};
}

constexpr uint8_t not_started = u::no_interpreter | u::interpreter_too_long | u::interpreter_start;

std::string reset_sentence(const native::Notes& n, uint8_t what) {
    std::string interpreter = interpreter_problem(n, what);
    if ((what & u::reset_marker) == 0) {
        return interpreter +
               ((what & not_started) != 0 ? ", so TAVCOLOR did not run" : ", so TAVCOLOR did not run or failed") +
               "; the reset marker is written into " + marker_file() +
               ", and TAVCOLOR writes the default colours the next time it " +
               (native::process().named_file.file.empty() ? "starts from that directory" : "opens that file");
    }
    // A directory without a path leaves the file nowhere to be named.
    std::string marker =
        native::current_directory().empty()
            ? "the reset marker could not be written into " + std::string(settings_file_name) + ": " + lost_directory()
            : "the reset marker could not be written into " +
                  absolute(n.failed_path.empty() ? settings_file_name : n.failed_path) + file_reason(n);
    if ((what & u::marker_not_kept) != 0) return marker + ", so TAVCOLOR was not started: nothing was reset";
    // The marker's failure is the news, whatever the interpreter gave back.
    if ((what & not_started) == 0) return marker + "; the interpreter ran, but the colours were not reset";
    return marker + ", and " + interpreter + ": nothing was reset";
}

// What the error report said, without where: "Disk full" of "Disk full in
// module TAVCOLOR at address 0001:0040".
std::string report_message() {
    const std::string& report = native::notes().kept_output;
    size_t begin = report.find_first_not_of("\r\n");
    if (begin == std::string::npos) return "failed";
    size_t end = report.find(" in module ", begin);
    return report.substr(begin, end == std::string::npos ? report.find_first_of("\r\n", begin) - begin : end - begin);
}

// After the error report: the file and the system's reason, or why the
// program's directory, where its file lies, is not known. A run without
// the terminal has written no report: its line names the file as the user
// gave it, and the report's message stands where no reason is known.
std::string file_sentence(const native::Notes& n) {
    if (native::directory_of(n.failed_path) == native::directory_of(native::unreachable_program_path)) {
        native::RunningProgram running = native::running_program();
        return std::string("the program's directory cannot be told") +
               (running.known ? " (its path is longer than the system takes)" : " without /proc") + ", so its " +
               settings_file_name + " cannot be found";
    }
    if (!n.given_path.empty()) return n.given_path + ": " + (n.failed_errno != 0 ? why(n) : report_message());
    return absolute(n.failed_path) + ": " + why(n);
}

}  // namespace

}  // namespace command_line

void tell_undone(uint8_t what) {
    if (what == 0) return;
    native::Notes& n = native::notes();
    std::string sentence;
    if ((what & u::file_operation) != 0) {
        // The report names the failure in DOS's words; this line names the
        // file and the system's own reason.
        if (n.failed_errno == 0 && n.given_path.empty()) return;
        sentence = command_line::file_sentence(n);
    } else {
        sentence = command_line::reset_sentence(n, what);
    }
    n.farewell = n.program_name + ": " + native::shown(sentence) + "\n";
}
