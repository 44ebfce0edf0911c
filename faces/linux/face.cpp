/*
 * Holds what the programs' command lines share: reading --file, choosing and opening the settings
 * file, and ending the run with its output and status. take_file_option fills a FileOption and
 * chosen_file falls back on the environment; then hand_file_to_program leaves the path to the
 * program, or open_file opens the file here. A run that called open_file ends through missing_file
 * or answer, which both terminate it. Complaints go to standard error, results to standard output.
 */
#include "faces/linux/face.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "core/common/program_end.h"
#include "platform/native/notes.h"
#include "platform/native/paths.h"
#include "platform/native/process.h"
#include "platform/native/program_path.h"
#include "platform/native/shown.h"
#include "platform/native/start.h"

namespace command_line {

namespace {

constexpr std::string_view file_option = "--file";

// A relative path against the directory the user stands in, so that it
// names the same file for a child started elsewhere.
std::string absolute(const std::string& path) {
    // The two are joined, not resolved: "../x" keeps its dots.
    return native::is_absolute_path(path) ? path : native::current_directory() + "/" + path;
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

}  // namespace

std::string shipped_interpreter(const std::string& program_path) {
    size_t slash = program_path.rfind('/');
    // Without a slash the path names no directory to look in, and the result is empty, as it is
    // when no executable file is found there.
    if (slash == std::string::npos) return {};
    std::string shipped = program_path.substr(0, slash + 1) + TAV_COMMAND_INTERPRETER;
    return ::access(shipped.c_str(), X_OK) == 0 ? shipped : std::string();
}

bool write_whole(int fd, std::string_view text) {
    // One write may take only part of the text, so the rest is tried again. An empty text succeeds
    // without any write.
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing sets no errno, yet the caller reports one through strerror.
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool take_file_option(const Arguments& args, size_t& i, FileOption& file, std::string& error) {
    std::string_view arg = args[i];
    // True means the word was --file, even when error was set, so callers must check error too.
    // "--filex" is left to them as another word.
    if (arg.substr(0, file_option.size()) != file_option) return false;
    std::string_view rest = arg.substr(file_option.size());
    if (!rest.empty() && rest[0] != '=') return false;
    std::string_view path;
    if (!rest.empty()) {
        path = rest.substr(1);
    } else if (i + 1 < args.size()) {
        // Moves the caller's index on to the path, so its loop does not read that as a word of its
        // own. The next word is taken whatever it spells, even "--print".
        path = args[++i];
    }
    if (file.given)
        error = "--file is given twice";
    else if (path.empty())
        error = "--file needs the path of a settings file";
    file.given = true;
    file.path = std::string(path);
    return true;
}

std::string not_taken(std::string_view arg) {
    // A lone "-" counts as an operand.
    bool option = arg.size() > 1 && arg[0] == '-';
    return (option ? "unknown option " : "unexpected operand ") + quoted(arg);
}

std::string operands_after(const Arguments& args, size_t i) {
    return i + 1 < args.size() ? "unexpected operand " + quoted(args[i + 1]) : std::string();
}

FileRequest parse_file_request(const Arguments& args) {
    FileRequest request;
    for (size_t i = 0; i < args.size() && request.error.empty(); ++i) {
        if (args[i] == "--") {
            request.error = operands_after(args, i);
            break;
        }
        if (!take_file_option(args, i, request.file, request.error)) request.error = not_taken(args[i]);
    }
    return request;
}

FileOption chosen_file(const FileOption& option) {
    // The option wins over the environment. Its path stays as typed, for messages;
    // hand_file_to_program makes it absolute later.
    if (option.given) return option;
    const char* named = ::getenv(file_variable);
    // A variable that is set but empty counts as not set.
    if (named == nullptr || *named == 0) return option;
    return FileOption{true, absolute(named)};
}

void hand_file_to_program(const FileOption& file) {
    if (!file.given) return;
    // The last argument of setenv below replaces a value already there, so --file also wins for
    // child programs.
    std::string path = absolute(file.path);
    native::process().named_file = {settings_file_name, path};
    // TAVFRESH's TAVCOLOR, started through the interpreter with DOS's own
    // command tail, takes the same file from its environment.
    ::setenv(file_variable, path.c_str(), 1);
}

int refuse(const char* program, std::string_view message) {
    std::string text =
        std::string(program) + ": " + native::shown(message) + "\nTry '" + program + " --help' for more information.\n";
    // Only the message passes through native::shown, since it may quote arguments; the line ends
    // are added outside it.
    write_whole(2, text);
    return status_refused;
}

void tell(const char* program, std::string_view text) {
    write_whole(2, std::string(program) + ": " + native::shown(text) + "\n");
}

OpenedFile open_file(int argc, char** argv, const char* program, const char* module, const FileOption& option,
                     FileUse use) {
    // The machine is started first, and reads_only is set before the settings file is opened.
    native::start_machine(argc, argv, false);
    native::notes().program_name = program;
    native::process().reads_only = use == FileUse::read;
    OpenedFile opened{};
    opened.console = start_console(module);
    if (option.given) {
        opened.name = option.path;
    } else {
        PathText directory = program_directory(opened.console);
        // No separator is put in, so the directory's text must already end with one.
        opened.name = std::string(directory.text, directory.length) + settings_file_name;
    }
    // The core ends the run before any file call when the path is longer
    // than it keeps one: the line after the report then names the path and
    // that reason. Any file call replaces the note with its own outcome.
    native::notes().given_path = opened.name;
    native::notes().failed_path = opened.name;
    native::notes().failed_errno = ENAMETOOLONG;
    opened.found = open_named_settings_file(opened.console, opened.name.c_str(), use == FileUse::write, opened.file);
    return opened;
}

void missing_file(OpenedFile& opened, const char* program) {
    tell(program, opened.name + ": " + ::strerror(ENOENT));
    machine::terminate(status_failed);
}

void answer(OpenedFile& opened, const char* program, const std::string& text, int status) {
    // Written before the run ends, so that output which cannot be delivered turns the status into
    // status_failed.
    if (!write_whole(1, text)) {
        tell(program, std::string("standard output: ") + ::strerror(errno));
        machine::terminate(status_failed);
    }
    // Only success goes through end_program; other statuses terminate directly.
    if (status == 0) end_program(opened.console);
    machine::terminate(static_cast<uint8_t>(status));
}

}  // namespace command_line
