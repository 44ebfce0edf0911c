// Load-and-execute of platform/machine.h on Linux: the program runs as a
// child process with the command tail's words as its arguments, the
// terminal handed to it and its signals its own until it ends.
#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/host/dos_errors.h"
#include "platform/host/file_locks.h"
#include "platform/host/own_interpreter.h"
#include "platform/host/signals.h"
#include "platform/host/standard_handles.h"
#include "platform/host/terminal.h"
#include "platform/machine.h"
#include "platform/native/notes.h"
#include "platform/native/process.h"

extern char** environ;

namespace {

// A wait status as DOS's return code: a signal ends a child as Ctrl+C ends
// one on DOS, the signal's number in the low byte.
uint16_t return_code_of(int status) {
    if (WIFSIGNALED(status))
        return static_cast<uint16_t>(machine::child_end::control_c << 8 | (WTERMSIG(status) & 0xFF));
    return static_cast<uint16_t>(WEXITSTATUS(status));
}

std::vector<std::string> tail_words(const uint8_t* tail) {
    std::vector<std::string> words;
    std::string word;
    for (int i = 1; i <= tail[0] && tail[i] != '\r'; ++i) {
        char c = static_cast<char>(tail[i]);
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

}  // namespace

namespace machine {

uint16_t exec_program(const char* path, const uint8_t* tail, const Fcb&, const Fcb&) {
    // The child gets the path, the tail's words as its arguments and a
    // copy of our environment with our mark; no shell reads any of it on
    // our behalf.
    host::Terminal& h = host::terminal();
    std::vector<std::string> words = tail_words(tail);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path));
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> strings = host::child_environment(environ, ::getpid());
    std::vector<char*> envp;
    for (auto& s : strings) envp.push_back(s.data());
    envp.push_back(nullptr);

    host::release_terminal();
    host::unlock_files();  // the child may open the settings file itself

    posix_spawnattr_t attr;
    ::posix_spawnattr_init(&attr);
    sigset_t defaults, none;
    ::sigemptyset(&defaults);
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGWINCH, SIGPIPE, SIGXFSZ}) ::sigaddset(&defaults, sig);
    ::sigemptyset(&none);
    ::posix_spawnattr_setsigdefault(&attr, &defaults);
    ::posix_spawnattr_setsigmask(&attr, &none);
    ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // While the child runs, Ctrl+C and Ctrl+\ are the child's business.
    struct sigaction ignore {
    }, old_int{}, old_quit{};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &old_int);
    ::sigaction(SIGQUIT, &ignore, &old_quit);

    // The child is known to the signal handlers before any stop signal can
    // reach us: it is passed on to the child, which never outlives us.
    sigset_t stops, before;
    ::sigemptyset(&stops);
    for (int sig : {SIGTERM, SIGHUP, SIGTSTP, SIGCONT}) ::sigaddset(&stops, sig);
    ::sigprocmask(SIG_BLOCK, &stops, &before);
    host::flush_stdout();
    pid_t pid = 0;
    int error = ::posix_spawn(&pid, path, nullptr, &attr, argv.data(), envp.data());
    ::posix_spawnattr_destroy(&attr);
    native::notes().exec_errno = error;
    if (error == 0) host::signals_know_child(pid);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    if (error == 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        native::process().child_return_code = return_code_of(status);
        ::sigprocmask(SIG_BLOCK, &stops, &before);
        host::signals_know_child(0);
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
    }
    ::sigaction(SIGINT, &old_int, nullptr);
    ::sigaction(SIGQUIT, &old_quit, nullptr);

    host::take_terminal();
    if (h.drawn) {
        // The child drew over our screen: ours comes back whole.
        h.renderer.valid = false;
        h.dirty = true;
    }
    return host::exec_failure(error);
}

uint16_t child_return_code() {
    return native::process().child_return_code;
}

}  // namespace machine
