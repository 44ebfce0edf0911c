// Stop, suspend, crash and resize on the Linux machine: whatever ends or
// pauses the program, the terminal gets its own modes, colours and cursor
// back first.
#include "platform/host/signals.h"

#include <errno.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/host/terminal.h"

namespace host {

namespace {

// What the signal handlers need, set before they are installed.
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t terminal_taken = 0;
volatile pid_t child = 0;  // the program started by load-and-execute, while it runs
int signal_tty = -1;
termios signal_saved{};
termios signal_raw{};
struct sigaction crash_previous[32];

// Async-signal-safe: gives the terminal its modes, colours and cursor back,
// the cursor on a fresh line below the screen, for the shell's prompt.
void release_from_signal() {
    if (!terminal_taken || signal_tty < 0) return;
    write_end_by_signal_bytes(signal_tty);
    ::tcsetattr(signal_tty, TCSANOW, &signal_saved);
    terminal_taken = 0;
}

// Closing the window, Ctrl+C, kill: the terminal is given back and the
// program ends at once; nothing is written to any file. A program it
// started ends first, with the same signal, and the terminal gets the
// modes it had before either of them took it.
void on_stop_signal(int sig) {
    release_from_signal();
    pid_t running = child;
    if (running > 0) {
        ::kill(running, sig);
        ::kill(running, SIGCONT);  // a stopped child ends too
        while (::waitpid(running, nullptr, 0) < 0 && errno == EINTR) {
        }
        if (signal_tty >= 0) ::tcsetattr(signal_tty, TCSANOW, &signal_saved);
    }
    ::_exit(128 + sig);
}

void on_resize(int) {
    resized = 1;
}

// Our mode again, for a terminal still ours. From the background this
// stops the program (SIGTTOU) until it is in the foreground; a handler run
// on the way back (SIGCONT's, SIGWINCH's) interrupts the change before it
// is made, so it is made again.
void take_from_signal() {
    while (::tcsetattr(signal_tty, TCSANOW, &signal_raw) != 0 && errno == EINTR) {
    }
}

// Going on after a stop (Ctrl+Z, or SIGSTOP, which no handler sees): a
// terminal still ours gets our mode again, the whole screen is drawn anew,
// and a program we started goes on with us.
void on_continue(int) {
    int saved_errno = errno;
    if (terminal_taken && signal_tty >= 0) take_from_signal();
    resized = 1;
    if (child > 0) ::kill(child, SIGCONT);
    errno = saved_errno;
}

// Waits until the program we started has stopped (true) or ended (false;
// the wait in load-and-execute collects it).
bool child_stops(pid_t running) {
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(running), &info, WSTOPPED | WEXITED | WNOWAIT) < 0) {
        if (errno != EINTR) return false;
    }
    return info.si_code == CLD_STOPPED;
}

// Ctrl+Z: the terminal is given back and the program stops, with the
// program it started, as the default action would stop it. SIGTSTP is
// blocked while this runs: it is raised while still blocked and let
// through once its default action is back, so that it stops the program
// here, once, however many came, instead of coming back to this handler.
// A program we started stops first: the shell takes the terminal back as
// soon as we stop, and a program still giving the terminal its modes back
// then would be stopped in the middle (SIGTTOU), leaving it raw. One that
// ends instead of stopping takes the Ctrl+Z with it.
void on_suspend(int) {
    int saved_errno = errno;
    bool was_taken = terminal_taken;
    release_from_signal();
    pid_t running = child;
    if (running > 0) {
        ::kill(running, SIGTSTP);
        if (!child_stops(running)) {
            errno = saved_errno;
            return;
        }
    }
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(SIGTSTP, &dfl, nullptr);
    ::raise(SIGTSTP);
    sigset_t tstp, before;
    ::sigemptyset(&tstp);
    ::sigaddset(&tstp, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &tstp, &before);  // stopped here until SIGCONT
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    struct sigaction again {};
    again.sa_handler = on_suspend;
    ::sigemptyset(&again.sa_mask);
    ::sigaction(SIGTSTP, &again, nullptr);
    if (was_taken && signal_tty >= 0) {
        take_from_signal();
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
    a.sa_handler = on_continue;
    ::sigaction(SIGCONT, &a, nullptr);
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

void signals_know_child(pid_t running) {
    child = running;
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
