// Stop, suspend, crash and resize on the Linux machine: whatever ends or
// pauses the program, the terminal gets its own modes, colours and cursor
// back first.
#include "platform/host/signals.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include "platform/host/host.h"

namespace host {

namespace {

// What the signal handlers need, set before they are installed.
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t terminal_taken = 0;
int signal_tty = -1;
termios signal_saved{};
termios signal_raw{};
struct sigaction crash_previous[32];

// Async-signal-safe: gives the terminal its modes, colours and cursor back.
void release_from_signal() {
    if (!terminal_taken || signal_tty < 0) return;
    write_release_bytes(signal_tty);
    ::tcsetattr(signal_tty, TCSANOW, &signal_saved);
    terminal_taken = 0;
}

// Closing the window, Ctrl+C, kill: the terminal is given back and the
// program ends at once; nothing is written to any file.
void on_stop_signal(int sig) {
    release_from_signal();
    ::_exit(128 + sig);
}

void on_resize(int) {
    resized = 1;
}

void on_suspend(int) {
    int saved_errno = errno;
    bool was_taken = terminal_taken;
    release_from_signal();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(SIGTSTP, &dfl, nullptr);
    ::raise(SIGTSTP);
    // Going on after SIGCONT: our mode again, the whole screen drawn anew.
    struct sigaction again {};
    again.sa_handler = on_suspend;
    ::sigemptyset(&again.sa_mask);
    ::sigaction(SIGTSTP, &again, nullptr);
    if (was_taken && signal_tty >= 0) {
        ::tcsetattr(signal_tty, TCSANOW, &signal_raw);
        terminal_taken = 1;
    }
    resized = 1;
    errno = saved_errno;
}

constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void on_crash(int sig, siginfo_t* info, void*) {
    release_from_signal();
    // The handler before ours (the default, or a checker's) takes over.
    ::sigaction(sig, &crash_previous[sig], nullptr);
    if (info == nullptr || info->si_code <= 0 || sig == SIGABRT) ::raise(sig);
}

}  // namespace

void install_signals() {
    struct sigaction a {};
    ::sigemptyset(&a.sa_mask);
    a.sa_handler = on_stop_signal;
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGINT}) {
        // A signal ignored by whoever started us (nohup, a background job)
        // stays ignored.
        struct sigaction before {};
        ::sigaction(sig, nullptr, &before);
        if (before.sa_handler != SIG_IGN) ::sigaction(sig, &a, nullptr);
    }
    a.sa_handler = on_resize;
    ::sigaction(SIGWINCH, &a, nullptr);
    a.sa_handler = on_suspend;
    ::sigaction(SIGTSTP, &a, nullptr);
    a.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &a, nullptr);
    ::sigaction(SIGXFSZ, &a, nullptr);  // a file-size limit makes writes short: "Disk full"
    struct sigaction c {};
    ::sigemptyset(&c.sa_mask);
    c.sa_sigaction = on_crash;
    c.sa_flags = SA_SIGINFO | SA_NODEFER;
    for (int sig : crash_signals) ::sigaction(sig, &c, &crash_previous[sig]);
}

void signals_know_terminal(int tty, const termios& saved, const termios& raw) {
    signal_tty = tty;
    signal_saved = saved;
    signal_raw = raw;
}

void set_terminal_taken(bool taken) {
    terminal_taken = taken ? 1 : 0;
}

bool window_resized() {
    if (!resized) return false;
    resized = 0;
    return true;
}

void terminal_gone() {
    on_stop_signal(SIGHUP);
}

}  // namespace host
