"""TAVFRESH as the parent of its interpreter: signals while the child runs
or is stopped, the signals the child starts with, and the directory it
names. The interpreter is a small script standing for COMSPEC; every run
that starts it is bounded (a user of its own, a limit on its processes,
its process group ended afterwards)."""

import os
import shutil
import signal
import subprocess
import tempfile
import time

from tav_support import Skip, as_unprivileged, can_run_unprivileged, read_bytes

SET_TABLE = b"004002004002004002004002036036036036"
DEADLINE = 20  # seconds: only an upper bound on each wait


def settings():
    data = bytearray((i * 7 + 3) % 256 for i in range(120))
    data[47:83] = SET_TABLE
    return bytes(data)


class Place:
    """A folder that the unprivileged user may write to, with tavfresh, a
    tavdata and the interpreter script `script` (its folder is $TAV_DIR)."""

    def __init__(self, bin_dir, script):
        self.dir = tempfile.mkdtemp(prefix="tav-parent-")
        os.chmod(self.dir, 0o777)
        shutil.copy(os.path.join(bin_dir, "tavfresh"), self.dir)
        self.file = self.at("tavdata")
        with open(self.file, "wb") as f:
            f.write(settings())
        os.chmod(self.file, 0o666)
        self.interpreter = self.at("interpreter")
        with open(self.interpreter, "w") as f:
            f.write("#!/bin/sh\n" + script)
        os.chmod(self.interpreter, 0o755)

    def at(self, name):
        return os.path.join(self.dir, name)

    def start(self, ignore_hangup=False):
        env = {"TERM": "vt100", "PATH": "/usr/bin:/bin", "COMSPEC": self.interpreter, "TAV_DIR": self.dir}

        def hangup_ignored():
            signal.signal(signal.SIGHUP, signal.SIG_IGN)

        return subprocess.Popen(as_unprivileged(["prlimit", "--nproc=64", "--", "./tavfresh"]), cwd=self.dir,
                                env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, start_new_session=True,
                                preexec_fn=hangup_ignored if ignore_hangup else None)

    def wait_for_file(self, name):
        deadline = time.monotonic() + DEADLINE
        while not os.path.exists(self.at(name)):
            assert time.monotonic() < deadline, "no %s from the interpreter" % name
            time.sleep(0.01)
        with open(self.at(name)) as f:
            return f.read()

    def remove(self):
        shutil.rmtree(self.dir, ignore_errors=True)


def end(process):
    """TAVFRESH's status once it has ended (None if it had not by the
    deadline), its process group ended in any case."""
    try:
        out, err = process.communicate(timeout=DEADLINE)
        status = process.returncode
    except subprocess.TimeoutExpired:
        status, err = None, b""
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()
    return status, err


def state(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except FileNotFoundError:
        return None


def wait_until_stopped(pid):
    deadline = time.monotonic() + DEADLINE
    while state(pid) not in ("T", "t"):
        assert time.monotonic() < deadline, "the interpreter %d did not stop: %s" % (pid, state(pid))
        time.sleep(0.01)


# The interpreter: its process id in "pid" once it runs, then it waits
# for "go" (made by the test) and ends.
WAITING = ('echo $$ > "$TAV_DIR/pid.new" && mv "$TAV_DIR/pid.new" "$TAV_DIR/pid"\n'
           'while [ ! -e "$TAV_DIR/go" ]; do sleep 0.02; done\n')


def needs_user():
    if not can_run_unprivileged():
        raise Skip("no user of its own to run as")


def test_tavfresh_parent_ends_a_stopped_child_with_its_own_end(bin_dir):
    # SIGTERM or SIGHUP while the interpreter is stopped: the signal is
    # passed on and the child set going so that it can end; without that
    # TAVFRESH would wait for it for ever.
    needs_user()
    for sig in (signal.SIGTERM, signal.SIGHUP):
        place = Place(bin_dir, 'echo $$ > "$TAV_DIR/pid.new" && mv "$TAV_DIR/pid.new" "$TAV_DIR/pid"\nexec sleep 600\n')
        try:
            process = place.start()
            child = int(place.wait_for_file("pid"))
            os.kill(child, signal.SIGSTOP)
            wait_until_stopped(child)
            os.kill(process.pid, sig)
            status, err = end(process)
            assert status == -sig, (sig, status, err)  # ended by that very signal
            assert state(child) is None, "the interpreter outlived TAVFRESH"
        finally:
            place.remove()


def test_tavfresh_parent_leaves_ctrl_c_to_a_child_that_handles_it(bin_dir):
    # Ctrl+C reaches the whole foreground group; the interpreter takes it
    # and ends as it chooses, and TAVFRESH goes on to its own end, which
    # reports the interpreter's status: the reset did not happen.
    needs_user()
    place = Place(bin_dir, "trap 'echo caught > \"$TAV_DIR/caught\"; exit 3' INT\n" + WAITING)
    try:
        process = place.start()
        place.wait_for_file("pid")
        os.killpg(process.pid, signal.SIGINT)
        status, err = end(process)
        assert place.wait_for_file("caught") == "caught\n"
        assert status == 1 and b"ended with status 3" in err, (status, err)
        assert read_bytes(place.file)[47:50] == b"100"
    finally:
        place.remove()


def test_tavfresh_parent_keeps_an_ignored_hangup_ignored(bin_dir):
    # Started under nohup: a hangup does not end TAVFRESH, which goes on
    # waiting for its interpreter.
    needs_user()
    place = Place(bin_dir, WAITING)
    try:
        process = place.start(ignore_hangup=True)
        child = int(place.wait_for_file("pid"))
        os.kill(process.pid, signal.SIGHUP)
        assert state(process.pid) is not None and state(child) is not None
        open(place.at("go"), "w").close()
        status, err = end(process)
        assert status == 0 and err == b"", (status, err)
    finally:
        place.remove()


def test_tavfresh_parent_starts_the_child_with_default_signals(bin_dir):
    # TAVFRESH ignores SIGPIPE (and Ctrl+C while the child runs); the child
    # starts with none of them ignored.
    needs_user()
    place = Place(bin_dir, 'grep "^SigIgn:" /proc/$$/status > "$TAV_DIR/ignored.new"\n'
                           'mv "$TAV_DIR/ignored.new" "$TAV_DIR/ignored"\n')
    try:
        process = place.start()
        ignored = int(place.wait_for_file("ignored").split()[1], 16)
        status, err = end(process)
        assert status == 0, (status, err)
        for sig in (signal.SIGPIPE, signal.SIGINT, signal.SIGQUIT, signal.SIGXFSZ, signal.SIGTERM, signal.SIGHUP):
            assert not ignored & (1 << (sig - 1)), "%s ignored in the child (%x)" % (sig.name, ignored)
    finally:
        place.remove()


def test_tavfresh_parent_names_its_directory_not_a_stale_pwd(bin_dir):
    # PWD naming another directory (left from before a cd by whoever
    # started it): the directory TAVFRESH names is the one it works in;
    # a PWD that is a link to it is kept as the user wrote it.
    place = Place(bin_dir, "")
    other = tempfile.mkdtemp(prefix="tav-parent-other-")
    try:
        os.symlink(place.dir, os.path.join(other, "link"))
        for pwd, named in [(other, place.dir), (os.path.join(other, "link"), os.path.join(other, "link"))]:
            r = subprocess.run(["./tavfresh"], cwd=place.dir, env={"TERM": "vt100", "PATH": "/usr/bin:/bin", "PWD": pwd},
                               stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
            assert r.returncode == 1, r
            assert ("the reset marker is written into %s/tavdata," % named).encode() in r.stderr, (pwd, r.stderr)
        assert os.listdir(other) == ["link"]
    finally:
        place.remove()
        shutil.rmtree(other, ignore_errors=True)


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}
