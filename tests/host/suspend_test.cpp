// Ctrl+Z on the Linux machine while a program started by load-and-execute
// runs: the starter stops only once the program it started has given the
// terminal back and stopped, so that the shell, which takes the terminal
// as soon as the starter stops, never takes it from under that program.
#include <errno.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/host/signals.h"

namespace {

using Handler = void (*)(int);

int notes[2] = {-1, -1};  // the started program's notes: 'r' released, 'g' going on, 'n' no notice taken

// What the started program does with its Ctrl+Z, each after a pause that
// gives a starter that does not wait for it the time to stop first.

void pause_a_little() {
    timespec t{0, 200 * 1000 * 1000};
    while (::nanosleep(&t, &t) < 0 && errno == EINTR) {
    }
}

void note(char c) {
    (void)!::write(notes[1], &c, 1);
}

void stops_after_release(int) {
    pause_a_little();
    note('r');
    ::raise(SIGSTOP);
    note('g');
}

void ends_after_release(int) {
    pause_a_little();
    note('r');
    ::_exit(0);
}

void takes_no_notice(int) {
    pause_a_little();
    note('n');
}

// The started program: its Ctrl+Z handler in place, it says so and waits.
[[noreturn]] void started_program(Handler on_suspend, int ready) {
    struct sigaction a {};
    ::sigemptyset(&a.sa_mask);
    a.sa_handler = on_suspend;
    ::sigaction(SIGTSTP, &a, nullptr);
    pid_t self = ::getpid();
    (void)!::write(ready, &self, sizeof self);
    for (;;) ::pause();
}

// The starter: the Linux machine's handlers, the program it started known
// to them, and the wait for its end as load-and-execute waits.
[[noreturn]] void starter(Handler on_suspend, int ready) {
    // A process group of its own under the test's: a group with no parent
    // outside it (the test run in a session of its own) is orphaned, and
    // there SIGTSTP's default action stops nothing.
    ::setpgid(0, 0);
    host::install_signals();
    sigset_t all, before;
    ::sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &before);
    pid_t program = ::fork();
    if (program == 0) {
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        started_program(on_suspend, ready);
    }
    host::signals_know_child(program);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    while (::waitpid(program, nullptr, 0) < 0 && errno == EINTR) {
    }
    host::signals_know_child(0);
    ::_exit(0);
}

// The next note, or 0 if none comes within a long while (a hang, not a
// figure to meet).
char next_note() {
    pollfd p{notes[0], POLLIN, 0};
    if (::poll(&p, 1, 10000) != 1) return 0;
    char c = 0;
    return ::read(notes[0], &c, 1) == 1 ? c : 0;
}

bool has_note() {
    pollfd p{notes[0], POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
}

char state_of(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

class Suspend : public ::testing::Test {
   protected:
    // The starter and its program, both running; false if they are not.
    bool start(Handler on_suspend) {
        int ready[2];
        if (::pipe(notes) != 0 || ::pipe(ready) != 0) return false;
        starter_pid = ::fork();
        if (starter_pid == 0) starter(on_suspend, ready[1]);
        ::close(ready[1]);
        pollfd p{ready[0], POLLIN, 0};
        bool told = starter_pid > 0 && ::poll(&p, 1, 10000) == 1 &&
                    ::read(ready[0], &program_pid, sizeof program_pid) == static_cast<ssize_t>(sizeof program_pid);
        ::close(ready[0]);
        return told && program_pid > 0;
    }
    // Ctrl+Z to the starter; its status once it has stopped or ended.
    int suspend_starter() {
        EXPECT_EQ(::kill(starter_pid, SIGTSTP), 0);
        int status = 0;
        EXPECT_EQ(::waitpid(starter_pid, &status, WUNTRACED), starter_pid);
        if (WIFEXITED(status) || WIFSIGNALED(status)) starter_pid = program_pid = 0;
        return status;
    }
    void TearDown() override {
        if (program_pid > 0) ::kill(program_pid, SIGKILL);
        if (starter_pid > 0) {
            ::kill(starter_pid, SIGKILL);
            ::waitpid(starter_pid, nullptr, 0);
        }
        ::close(notes[0]);
        ::close(notes[1]);
        notes[0] = notes[1] = -1;
    }
    pid_t starter_pid = 0;
    pid_t program_pid = 0;
};

TEST_F(Suspend, StarterStopsOnlyAfterTheProgramItStarted) {
    ASSERT_TRUE(start(stops_after_release));
    int status = suspend_starter();
    ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
    // The started program had given the terminal back by then.
    EXPECT_TRUE(has_note());
    EXPECT_EQ(next_note(), 'r');
    EXPECT_EQ(state_of(program_pid), 'T');
    // Going on, the starter takes the program it started with it.
    ASSERT_EQ(::kill(starter_pid, SIGCONT), 0);
    EXPECT_EQ(next_note(), 'g');
    ASSERT_EQ(::waitpid(starter_pid, &status, WCONTINUED), starter_pid);
    EXPECT_TRUE(WIFCONTINUED(status)) << "status " << status;
}

TEST_F(Suspend, StarterEndsWhenTheProgramItStartedEndsInstead) {
    // The Ctrl+Z went with the program that took it: the starter, its wait
    // over, ends as it would have.
    ASSERT_TRUE(start(ends_after_release));
    int status = suspend_starter();
    EXPECT_TRUE(has_note());
    EXPECT_EQ(next_note(), 'r');
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Suspend, StarterGoesOnWhenTheProgramItStartedTakesNoNotice) {
    // A program that does not stop keeps the terminal: the starter does not
    // stop without it, and a stop signal still ends both.
    ASSERT_TRUE(start(takes_no_notice));
    ASSERT_EQ(::kill(starter_pid, SIGTSTP), 0);
    EXPECT_EQ(next_note(), 'n');
    int status = 0;
    ASSERT_EQ(::waitpid(starter_pid, &status, WUNTRACED | WNOHANG), 0) << "status " << status;
    ASSERT_EQ(::kill(starter_pid, SIGTERM), 0);
    ASSERT_EQ(::waitpid(starter_pid, &status, WUNTRACED), starter_pid);
    starter_pid = 0;
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(::kill(program_pid, 0), -1);
    program_pid = 0;
}

}  // namespace
