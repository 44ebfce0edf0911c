// Stop, suspend, crash and resize on the Linux machine: whatever ends or
// pauses the program, the terminal gets its own modes, colours and cursor
// back first; a signal that ends the program then ends it as that signal's
// default action does, so that the parent sees the signal.
#include "platform/host/signals.h"

#include <errno.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/host/write_all.h"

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

// The bytes that give the terminal back (release_sequence gives at most 14,
// the move to a fresh line the rest), kept where a handler can write them.
char release_bytes[48];
volatile size_t release_length = 0;  // volatile: the store of 0 before the copy stays

// Every signal whose default action ends the program, besides the faults:
// the stop signals of a terminal and of kill, and those nobody here sends
// (timers, I/O, power, limits); the real-time signals are added at
// install. SIGXFSZ is among them for a kill from outside; the kernel's,
// for a write beyond the file-size limit, is passed over (the write
// fails, "Disk full").
constexpr int ending_signals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT,  SIGUSR1, SIGUSR2,   SIGALRM, SIGVTALRM,
                                  SIGPROF, SIGIO,  SIGPWR,  SIGXCPU, SIGSYS,  SIGSTKFLT, SIGXFSZ};

constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};

// The stack the crash handler runs on: a stack overflow leaves none.
alignas(16) char crash_stack[64 * 1024];

// Async-signal-safe: gives the terminal its modes, colours and cursor back,
// the cursor on a fresh line below the screen, for the shell's prompt.
void release_from_signal() {
    if (!terminal_taken || signal_tty < 0) return;
    if (release_length > 0) write_all(signal_tty, release_bytes, release_length);
    ::tcsetattr(signal_tty, TCSANOW, &signal_saved);
    terminal_taken = 0;
}

// Ends the program by `sig` with its default action (a core dump where
// that is the default). Async-signal-safe.
[[noreturn]] void end_by(int sig) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    sigset_t only;
    ::sigemptyset(&only);
    ::sigaddset(&only, sig);
    ::raise(sig);  // pending while the handler blocks it, delivered here
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::_exit(128 + sig);  // not reached: the default action ends the program
}

// Closing the window, Ctrl+C, kill, a timer nobody set: the terminal is
// given back and the program ends at once by that signal; nothing is
// written to any file. A program it started ends first, with the same
// signal, and the terminal gets the modes it had before either of them
// took it.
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
    end_by(sig);
}

// SIGXFSZ from the kernel (sent as if by the program itself) comes with a
// write beyond the file-size limit, which fails: the program goes on to
// report it. Sent by anyone else, it ends the program.
void on_file_size_signal(int sig, siginfo_t* info, void*) {
    if (info != nullptr && info->si_code == SI_USER && info->si_pid == ::getpid()) return;
    on_stop_signal(sig);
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

// A fault: the terminal is given back on the crash stack, then the handler
// before ours acts.
void on_crash(int sig, siginfo_t* info, void*) {
    release_from_signal();
    // The handler before ours (the default, or a checker's) takes over.
    ::sigaction(sig, &crash_previous[sig], nullptr);
    // A signal sent, an abort and a trap (whose instruction is done) are
    // raised again; a fault comes again from its instruction.
    if (info == nullptr || info->si_code <= 0 || sig == SIGABRT || sig == SIGTRAP) ::raise(sig);
}

// Installs `a` for `sig` unless whoever started us (nohup, a background
// job) left the signal ignored: then it stays ignored. One call installs
// and tells what was there, a second puts an ignored signal back; every
// signal is blocked in between (install_signals), and one that came
// meanwhile is dropped as SIG_IGN returns, as if it had been ignored.
void install_unless_ignored(int sig, const struct sigaction& a) {
    struct sigaction before {};
    ::sigaction(sig, &a, &before);
    if (before.sa_handler == SIG_IGN) ::sigaction(sig, &before, nullptr);
}

}  // namespace

void install_signals() {
    sigset_t every, before;
    ::sigfillset(&every);
    ::sigprocmask(SIG_BLOCK, &every, &before);
    struct sigaction a {};
    // One ending signal at a time, and no suspension meanwhile: a second
    // one waits while the first gives the terminal back, and the program
    // ends by the first.
    ::sigemptyset(&a.sa_mask);
    for (int sig : ending_signals) ::sigaddset(&a.sa_mask, sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) ::sigaddset(&a.sa_mask, sig);
    ::sigaddset(&a.sa_mask, SIGTSTP);
    a.sa_handler = on_stop_signal;
    for (int sig : ending_signals)
        if (sig != SIGXFSZ) install_unless_ignored(sig, a);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install_unless_ignored(sig, a);
    a.sa_flags = SA_SIGINFO;
    a.sa_sigaction = on_file_size_signal;
    install_unless_ignored(SIGXFSZ, a);
    a.sa_flags = 0;
    ::sigemptyset(&a.sa_mask);
    a.sa_handler = on_resize;
    ::sigaction(SIGWINCH, &a, nullptr);
    a.sa_handler = on_suspend;
    ::sigaction(SIGTSTP, &a, nullptr);
    a.sa_handler = on_continue;
    ::sigaction(SIGCONT, &a, nullptr);
    a.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &a, nullptr);
    stack_t stack{};
    stack.ss_sp = crash_stack;
    stack.ss_size = sizeof crash_stack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction c {};
    ::sigemptyset(&c.sa_mask);
    c.sa_sigaction = on_crash;
    c.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
    for (int sig : crash_signals) ::sigaction(sig, &c, &crash_previous[sig]);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

void signals_know_terminal(int tty, const termios& saved, const termios& raw) {
    signal_tty = tty;
    signal_saved = saved;
    signal_raw = raw;
}

void signals_know_release_bytes(std::string_view bytes) {
    if (bytes.size() > sizeof release_bytes) return;
    release_length = 0;  // a signal meanwhile writes nothing rather than half
    ::memcpy(release_bytes, bytes.data(), bytes.size());
    release_length = bytes.size();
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
