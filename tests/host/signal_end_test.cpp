// The end of a program by a signal on the Linux machine, in a child
// process over a pseudo-terminal that it has taken raw: whatever signal
// ends it, the terminal has its own modes again, and the program ends by
// that very signal (the parent sees it). A write beyond the file-size
// limit does not end it; a stack overflow gives the terminal back too.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/host/signals.h"

namespace {

// In a checked build (AddressSanitizer) the checker's handler takes a fault
// over once the terminal is given back: it reports and exits.
constexpr bool checked_build =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

bool is_fault(int sig) {
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL;
}

// A pseudo-terminal: the side the program draws into and the other.
struct Pty {
    int master = -1, slave = -1;
    termios own{};  // the modes the terminal had before the program took it

    bool open() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return false;
        slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        return slave >= 0 && ::tcgetattr(slave, &own) == 0 && (own.c_lflag & ICANON) != 0;
    }
    ~Pty() {
        if (slave >= 0) ::close(slave);
        if (master >= 0) ::close(master);
    }
    // Whether the terminal is in the modes it had before.
    bool given_back() const {
        termios now{};
        return ::tcgetattr(slave, &now) == 0 && now.c_lflag == own.c_lflag && now.c_iflag == own.c_iflag &&
               now.c_oflag == own.c_oflag;
    }
};

// The program's side: the terminal taken raw as the machine takes it, the
// machine's handlers installed, and the ready note written.
void take(const Pty& pty, int ready) {
    termios raw = pty.own;
    ::cfmakeraw(&raw);
    host::install_signals();
    host::signals_know_terminal(pty.slave, pty.own, raw);
    ::tcsetattr(pty.slave, TCSANOW, &raw);
    host::set_terminal_taken(true);
    char c = 'r';
    (void)!::write(ready, &c, 1);
}

// Forks `program(pty, ready)`; returns its pid once it is ready, or -1.
template <typename Program>
pid_t start(const Pty& pty, Program program) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        program(pty, ready[1]);
        ::_exit(0);
    }
    ::close(ready[1]);
    pollfd p{ready[0], POLLIN, 0};
    char c = 0;
    bool told = pid > 0 && ::poll(&p, 1, 10000) == 1 && ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    return told ? pid : -1;
}

int wait_for(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

TEST(EndBySignal, EverySignalThatEndsTheProgramGivesTheTerminalBackAndEndsByThatSignal) {
    const int signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2,      SIGALRM, SIGVTALRM,
                           SIGPROF, SIGIO,  SIGPWR, SIGXCPU, SIGSYS,  SIGSTKFLT,    SIGXFSZ, SIGSEGV,
                           SIGBUS,  SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGRTMIN + 1, SIGRTMAX};
    for (int sig : signals) {
        Pty pty;
        ASSERT_TRUE(pty.open());
        pid_t pid = start(pty, [](const Pty& p, int ready) {
            // The core dump that some defaults make is of no use here.
            rlimit no_core{0, 0};
            ::setrlimit(RLIMIT_CORE, &no_core);
            take(p, ready);
            for (;;) ::pause();
        });
        ASSERT_GT(pid, 0);
        EXPECT_FALSE(pty.given_back()) << "raw while the program runs";
        ASSERT_EQ(::kill(pid, sig), 0);
        int status = wait_for(pid);
        bool by_checker = checked_build && is_fault(sig) && WIFEXITED(status) && WEXITSTATUS(status) != 0;
        EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == sig) || by_checker)
            << ::strsignal(sig) << ": status " << std::hex << status;
        EXPECT_TRUE(pty.given_back()) << ::strsignal(sig);
    }
}

// Signals that whoever started the program left ignored (nohup, a
// background job) stay ignored once the handlers are installed: one sent
// before (held blocked until then) and one sent after end nothing.
TEST(EndBySignal, ASignalLeftIgnoredStaysIgnored) {
    const int signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ, SIGRTMIN + 1, SIGRTMAX};
    for (int sig : signals) {
        Pty pty;
        ASSERT_TRUE(pty.open());
        pid_t pid = start(pty, [sig](const Pty& p, int ready) {
            ::signal(sig, SIG_IGN);
            sigset_t only;
            ::sigemptyset(&only);
            ::sigaddset(&only, sig);
            ::sigprocmask(SIG_BLOCK, &only, nullptr);
            ::raise(sig);
            take(p, ready);
            ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
            ::raise(sig);
            struct sigaction now {};
            ::sigaction(sig, nullptr, &now);
            ::_exit(now.sa_handler == SIG_IGN ? 0 : 3);
        });
        ASSERT_GT(pid, 0);
        int status = wait_for(pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << ::strsignal(sig) << ": status " << std::hex << status;
    }
}

TEST(EndBySignal, AWriteBeyondTheFileSizeLimitFailsAndTheProgramGoesOn) {
    Pty pty;
    ASSERT_TRUE(pty.open());
    char path[] = "/tmp/tav-file-size-XXXXXX";
    int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::unlink(path);
    pid_t pid = start(pty, [fd](const Pty& p, int ready) {
        take(p, ready);
        rlimit limit{4, 4};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ssize_t n = ::write(fd, "0123456789", 10);  // 4 bytes go, then the limit
        ssize_t beyond = ::write(fd, "x", 1);
        ::_exit(n == 4 && beyond < 0 && errno == EFBIG ? 7 : 1);
    });
    ASSERT_GT(pid, 0);
    int status = wait_for(pid);
    ::close(fd);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << "status " << std::hex << status;
}

// Deeper than any stack; the frames are kept (no tail call).
volatile int depth_limit = 1 << 30;
[[gnu::noinline]] int deeper(int n) {
    volatile char frame[512];
    frame[0] = static_cast<char>(n);
    if (n > depth_limit) return 0;
    return deeper(n + 1) + frame[0];
}

TEST(EndBySignal, AStackOverflowGivesTheTerminalBack) {
    Pty pty;
    ASSERT_TRUE(pty.open());
    pid_t pid = start(pty, [](const Pty& p, int ready) {
        rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        rlimit stack{1 << 20, 1 << 20};
        ::setrlimit(RLIMIT_STACK, &stack);
        take(p, ready);
        ::_exit(deeper(0));
    });
    ASSERT_GT(pid, 0);
    int status = wait_for(pid);
    bool by_checker = checked_build && WIFEXITED(status) && WEXITSTATUS(status) != 0;
    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) || by_checker) << "status " << std::hex << status;
    EXPECT_TRUE(pty.given_back());
}

}  // namespace
