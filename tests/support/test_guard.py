"""A test that leaves nothing behind, however it ends: `Guard(name)` gives
the test a folder of its own under its run's folder (TMPDIR points there,
so every mkdtemp of the test lands in it) and a user of its own
(TAV_TEST_UID, see run-unprivileged). At the end, and from a watcher that
outlives the test when the harness kills it (a timeout's SIGKILL), it ends
every tmux server whose socket lies in the folder, then every process of
the test: those that carry its mark in their environment, run as its
user, or have their directory or an argument in its folder; then it
removes the folder.

The run's folder is TMPDIR/tav-RUN, RUN from TAV_TEST_RUN (make test
names one for all its passes) or else ctest-PID of the harness that
started the test."""

import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

from tav_support import own_uid

MARK = "TAV_TEST_FOLDER"


def run_folder():
    base = os.environ.get("TMPDIR") or "/tmp"
    run = os.environ.get("TAV_TEST_RUN") or "ctest-%d" % os.getppid()
    return os.path.join(base, "tav-" + run.replace("/", "_"))


def make_test_folder(name):
    """A fresh folder for the test in its run's folder, which everyone may
    enter (the test's own user too) and is this user's own; the test's
    folder is sticky and open to all, as /tmp is."""
    top = run_folder()
    for _ in range(10):
        try:
            os.mkdir(top, 0o755)
        except FileExistsError:
            pass
        st = os.lstat(top)
        if not stat.S_ISDIR(st.st_mode) or st.st_uid != os.geteuid():
            raise RuntimeError("%s is not a folder of this user's own" % top)
        os.chmod(top, 0o755)
        try:
            # A short name: a tmux socket's path has room for 107 bytes.
            folder = tempfile.mkdtemp(prefix="", dir=top)
        except FileNotFoundError:  # a test that ended removed the empty run folder
            continue
        os.chmod(folder, 0o1777)
        with open(os.path.join(folder, "test-name"), "w") as f:
            f.write(name + "\n")
        return folder
    raise RuntimeError("cannot make a folder in " + top)


def _processes_of(folder, uid):
    """The pids of the test's processes, but this one's."""
    mark = ("%s=%s" % (MARK, folder)).encode()
    inside = folder.encode() + b"/"
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        pid = int(entry)
        try:
            with open("/proc/%d/status" % pid) as f:
                uids = next(line for line in f if line.startswith("Uid:")).split()[1:3]
            if uid is not None and str(uid) in uids:
                found.append(pid)
                continue
            with open("/proc/%d/environ" % pid, "rb") as f:
                if mark in f.read().split(b"\0"):
                    found.append(pid)
                    continue
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                arguments = f.read().split(b"\0")
            cwd = os.readlink("/proc/%d/cwd" % pid).encode() + b"/"
            if cwd.startswith(inside) or any(a == folder.encode() or inside in a for a in arguments):
                found.append(pid)
        except (OSError, StopIteration):
            continue  # gone, or not ours to read
    return found + _descendants(found)


def _descendants(pids):
    """Every process beneath `pids`: a job that a shell of the test put in a
    group of its own carries neither mark nor folder."""
    children = {}
    for entry in os.listdir("/proc"):
        try:
            with open("/proc/%s/stat" % entry) as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
            children.setdefault(parent, []).append(int(entry))
        except (OSError, ValueError, IndexError):
            continue
    out, todo = [], list(pids)
    while todo:
        for child in children.get(todo.pop(), []):
            if child not in out and child not in pids:
                out.append(child)
                todo.append(child)
    return out


def sweep(folder, uid):
    """Ends what the test left and removes its folder: the number of
    processes it had to end."""
    for top, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(top, name)
            try:
                if stat.S_ISSOCK(os.lstat(path).st_mode):
                    subprocess.run(["tmux", "-S", path, "kill-server"], capture_output=True, timeout=10)
            except (OSError, subprocess.SubprocessError):
                pass
    ended = set()
    for _ in range(50):
        pids = _processes_of(folder, uid)
        if not pids:
            break
        for pid in pids:
            ended.add(pid)
            try:
                if os.getpgid(pid) == pid:
                    os.killpg(pid, signal.SIGKILL)
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        time.sleep(0.05)
    shutil.rmtree(folder, ignore_errors=True)
    try:
        os.rmdir(os.path.dirname(folder))  # the run's folder, once its last test is done
    except OSError:
        pass
    return len(ended)


def _watch(folder, uid, read_end):
    """In a process of its own that the harness does not see as the test's
    (a session of its own, parent gone): waits for the test's end, which
    closes the pipe however the test ended, then sweeps."""
    if os.fork() != 0:
        os._exit(0)
    null = os.open(os.devnull, os.O_RDWR)
    for fd in (0, 1, 2):
        os.dup2(null, fd)  # the harness waits for its pipes to close: none of them is held here
    os.closerange(3, read_end)
    os.closerange(read_end + 1, 1 << 16)
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    signal.signal(signal.SIGHUP, signal.SIG_IGN)
    try:
        while os.read(read_end, 1):
            pass
        sweep(folder, uid)
    finally:
        os._exit(0)


class Guard:
    def __init__(self, name):
        self.folder = make_test_folder(name)
        self.uid = own_uid() if os.geteuid() == 0 else None
        read_end, self.write_end = os.pipe()
        sys.stdout.flush()
        sys.stderr.flush()
        watcher = os.fork()
        if watcher == 0:
            os.setsid()
            os.close(self.write_end)
            _watch(self.folder, self.uid, read_end)
        os.close(read_end)
        os.waitpid(watcher, 0)
        os.environ["TMPDIR"] = self.folder
        os.environ[MARK] = self.folder
        tempfile.tempdir = self.folder

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        left = sweep(self.folder, self.uid)
        if left:
            print("%d processes of the test were left at its end, and ended" % left)
        os.close(self.write_end)
