#include "faces/linux/face.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include "core/common/program_end.h"
#include "platform/host/host.h"
#include "platform/host/notes.h"

namespace command_line {

namespace {

constexpr std::string_view file_option = "--file";

// All of `text` to `fd`; false when it does not take it.
bool write_whole(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

bool take_file_option(const Arguments& args, size_t& i, FileOption& file, std::string& error) {
    std::string_view arg = args[i];
    if (arg.substr(0, file_option.size()) != file_option) return false;
    std::string_view rest = arg.substr(file_option.size());
    if (!rest.empty() && rest[0] != '=') return false;
    std::string_view path;
    if (!rest.empty()) {
        path = rest.substr(1);
    } else if (i + 1 < args.size()) {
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

int refuse(const char* program, std::string_view message, const char* usage) {
    std::string text = std::string(program) + ": " + std::string(message) + "\nUsage:\n" + usage;
    write_whole(2, text);
    return status_refused;
}

OpenedFile open_file(int argc, char** argv, const char* program, const char* module, const FileOption& option,
                     bool create) {
    host::start_machine(argc, argv, false);
    host::notes().program_name = program;
    OpenedFile opened{};
    opened.console = start_console(module);
    if (option.given) {
        opened.name = option.path;
    } else {
        PathText directory = program_directory(opened.console);
        opened.name = std::string(directory.text, directory.length) + settings_file_name;
    }
    opened.found = open_named_settings_file(opened.console, opened.name.c_str(), create, opened.file);
    return opened;
}

void answer(OpenedFile& opened, const char* program, const std::string& text) {
    if (!write_whole(1, text)) {
        std::string complaint = std::string(program) + ": standard output: " + ::strerror(errno) + "\n";
        write_whole(2, complaint);
        machine::terminate(exit_failed);
    }
    end_program(opened.console);
}

}  // namespace command_line
