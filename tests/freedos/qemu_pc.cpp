#include "tests/freedos/qemu_pc.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#ifndef TAV_RUN_UNPRIVILEGED
#error "TAV_RUN_UNPRIVILEGED names tests/support/run-unprivileged"
#endif

namespace freedos {

namespace fs = std::filesystem;

namespace {

// QEMU's threads (the processor, RCU, the block layer's workers) count as
// the user's processes; a run needs a few dozen at most.
constexpr rlim_t process_limit = 128;
constexpr auto answer_time = std::chrono::seconds(20);  // for a QMP reply, and for the socket at the start
constexpr auto poll_step = std::chrono::milliseconds(10);

void kill_group(QemuPc& pc) {
    if (pc.group <= 0) return;
    ::kill(-pc.group, SIGKILL);
    int status = 0;
    ::waitpid(pc.group, &status, 0);
    pc.group = -1;
}

// True once QEMU (the session's leader, `timeout`) has ended.
bool ended(QemuPc& pc) {
    if (pc.group <= 0) return true;
    int status = 0;
    if (::waitpid(pc.group, &status, WNOHANG) != pc.group) return false;
    pc.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Whatever it left in its group goes with it.
    ::kill(-pc.group, SIGKILL);
    pc.group = -1;
    return true;
}

bool send_line(QemuPc& pc, const std::string& line) {
    std::string out = line + "\n";
    size_t done = 0;
    while (done < out.size()) {
        ssize_t n = ::send(pc.qmp, out.data() + done, out.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool receive_line(QemuPc& pc, std::string& line, Clock::time_point deadline) {
    for (;;) {
        size_t end = pc.received.find('\n');
        if (end != std::string::npos) {
            line = pc.received.substr(0, end);
            pc.received.erase(0, end + 1);
            return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{pc.qmp, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        char buffer[4096];
        ssize_t n = ::recv(pc.qmp, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        pc.received.append(buffer, static_cast<size_t>(n));
    }
}

// One QMP command; true when QEMU returned, false on its error or silence.
bool command(QemuPc& pc, const std::string& json) {
    if (pc.qmp < 0 || !send_line(pc, json)) return false;
    const auto deadline = Clock::now() + answer_time;
    for (std::string line; receive_line(pc, line, deadline);) {
        if (line.find("\"return\"") != std::string::npos) return true;
        if (line.find("\"error\"") != std::string::npos) return false;
        // Anything else is an event.
    }
    return false;
}

int connect_to(const fs::path& socket_path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    ::close(fd);
    return -1;
}

// The child: a session of its own, QEMU's output into the folder, and as
// root a user of its own under the process limit, which binds no root.
[[noreturn]] void exec_qemu(const QemuPc& pc, uid_t user, pid_t parent, const std::vector<std::string>& argv) {
    ::setsid();
    int null = ::open("/dev/null", O_RDONLY);
    int log = ::open((pc.folder / "qemu.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (null < 0 || log < 0) ::_exit(126);
    ::dup2(null, 0);
    ::dup2(log, 1);
    ::dup2(log, 2);
    if (::geteuid() == 0) {
        rlimit limit{process_limit, process_limit};
        if (::setrlimit(RLIMIT_NPROC, &limit) != 0 || ::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 ||
            ::setuid(user) != 0)
            ::_exit(126);
    }
    // A test killed outright ends its machine too: `timeout` passes the
    // signal on to QEMU. (Set after the change of user, which clears it.)
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) ::_exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

}  // namespace

uid_t machine_user() {
    // run-unprivileged --free-uid: a uid of the test process's own, from the
    // range the tests' users come from; asked once, as this process's child.
    static const uid_t user = [] {
        if (::geteuid() != 0) return ::getuid();
        int out[2];
        if (::pipe(out) != 0) return uid_t{0};
        pid_t child = ::fork();
        if (child == 0) {
            ::dup2(out[1], 1);
            ::execl(TAV_RUN_UNPRIVILEGED, TAV_RUN_UNPRIVILEGED, "--free-uid", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        char text[32] = {};
        ssize_t n = child > 0 ? ::read(out[0], text, sizeof text - 1) : -1;
        ::close(out[0]);
        int status = 0;
        if (child > 0) ::waitpid(child, &status, 0);
        unsigned long uid = n > 0 ? std::strtoul(text, nullptr, 10) : 0;
        return static_cast<uid_t>(uid);
    }();
    return user;
}

QemuPc::~QemuPc() {
    if (qmp >= 0) ::close(qmp);
    kill_group(*this);
}

bool start(QemuPc& pc, const fs::path& floppy_a, const fs::path& floppy_b, bool b_write_protected, int seconds,
           std::string& problem) {
    const fs::path socket_path = pc.folder / "qmp.sock";
    const std::vector<std::string> argv = {
        "timeout",
        "-k",
        "2",
        std::to_string(seconds),
        "qemu-system-i386",
        "-nodefaults",
        "-machine",
        "pc",
        "-accel",
        "tcg",
        "-m",
        "4",
        "-vga",
        "std",
        "-display",
        "none",
        "-boot",
        "a",
        "-no-reboot",
        "-drive",
        "if=floppy,index=0,format=raw,file=" + floppy_a.string(),
        "-drive",
        "if=floppy,index=1,format=raw,file=" + floppy_b.string() + (b_write_protected ? ",readonly=on" : ""),
        "-device",
        "isa-debug-exit,iobase=0xf4,iosize=1",
        "-qmp",
        "unix:" + socket_path.string() + ",server=on,wait=off"};
    // The machine's user owns its folder and floppies: the socket, the
    // memory reads and the writes to B: are its own.
    const uid_t user = machine_user();
    if (user == 0) {
        problem = "no user of its own for the machine (" TAV_RUN_UNPRIVILEGED " --free-uid)";
        return false;
    }
    for (const fs::path& p : {pc.folder, floppy_a, floppy_b}) {
        if (::chown(p.c_str(), user, user) != 0) {
            problem = "cannot give " + p.string() + " to the machine's user";
            return false;
        }
    }
    const pid_t parent = ::getpid();
    pid_t child = ::fork();
    if (child < 0) {
        problem = "cannot fork for QEMU";
        return false;
    }
    if (child == 0) exec_qemu(pc, user, parent, argv);
    pc.group = child;
    const auto deadline = Clock::now() + answer_time;
    while (pc.qmp < 0) {
        if (ended(pc) || Clock::now() > deadline) {
            problem =
                "QEMU did not open its QMP socket (status " + std::to_string(pc.exit_status) + "):\n" + log_of(pc);
            return false;
        }
        pc.qmp = connect_to(socket_path);
        if (pc.qmp < 0) std::this_thread::sleep_for(poll_step);
    }
    std::string greeting;
    if (!receive_line(pc, greeting, deadline) || !command(pc, R"({"execute":"qmp_capabilities"})")) {
        problem = "QEMU's QMP socket did not answer:\n" + log_of(pc);
        return false;
    }
    return true;
}

bool read_memory(QemuPc& pc, uint32_t address, uint32_t size, Bytes& bytes) {
    const fs::path file = pc.folder / "memory.bin";
    if (!command(pc, R"({"execute":"pmemsave","arguments":{"val":)" + std::to_string(address) + R"(,"size":)" +
                         std::to_string(size) + R"(,"filename":")" + file.string() + R"("}})"))
        return false;
    bytes = read_bytes(file);
    return bytes.size() == size;
}

bool send_key(QemuPc& pc, const PcKey& key) {
    std::string keys = std::string(R"({"type":"qcode","data":")") + key.qcode + R"("})";
    if (key.modifier != nullptr) keys = std::string(R"({"type":"qcode","data":")") + key.modifier + R"("},)" + keys;
    return command(pc, R"({"execute":"send-key","arguments":{"keys":[)" + keys + R"(],"hold-time":20}})");
}

bool wait_end(QemuPc& pc, Clock::time_point deadline) {
    while (!ended(pc)) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(poll_step);
    }
    return true;
}

std::string log_of(const QemuPc& pc) {
    Bytes log = read_bytes(pc.folder / "qemu.log");
    return std::string(log.begin(), log.end());
}

}  // namespace freedos
