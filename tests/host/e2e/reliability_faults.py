"""The failures of the settings file produced for real on Linux, one row
per cause and program: a missing directory, a read-only file and
directory, a read-only file system, a full disk (by a file-size limit and
by a full small file system) and an I/O error of the disk.

Each program runs without a terminal (its own session, standard input and
output pipes): keys come from standard input, the error report goes to
standard output. For each row: the report's exact line, the exit status,
and the file's bytes before and after; records written before the failure
hold what a run without it writes, every other byte stays.

Rows that need mounts run in a private mount namespace (unshare -m) and
are skipped, each with its reason, where the machine allows none.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

from tav_support import Skip, TEXTS, as_unprivileged, can_run_unprivileged, read_bytes, report_text

SET_TABLE = b"002004006000010005011001066006027006"
MODULES = {"tavcolor": "TAVCOLOR", "tavrokey": "TAVROKEY"}
# The offsets each program writes, in the order it writes them: a save
# writes its last record first, so that the file is long enough for all.
WRITTEN_OFFSETS = {"tavcolor": [82] + list(range(47, 82)), "tavrokey": [22] + list(range(18, 22)),
                   "tavfresh": range(47, 50)}
# R: the defaults, which differ from the stored table; Esc saves them.
KEYS = {"tavcolor": b"R\x1b", "tavrokey": b"q", "tavfresh": b""}
PLACE = {"open": "0001:0020", "create": "0001:0030", "read": "0001:0040", "write": "0001:0050"}


SCRATCH = []  # folders to remove after each row


def settings_bytes():
    data = bytearray((i * 11 + 5) % 256 for i in range(200))
    data[18:23] = b"\x68F1  "
    data[47:83] = SET_TABLE
    return bytes(data)


def in_private_namespace():
    return os.environ.get("TAV_MOUNT_NAMESPACE") == "1"


def run(*command, check=True):
    r = subprocess.run(command, capture_output=True, text=True, timeout=60)
    if check and r.returncode != 0:
        raise Skip("%s: %s" % (" ".join(command), (r.stderr or r.stdout).strip()))
    return r


class Place:
    """A directory for one row: the programs (or links to them) beside the
    settings file, and a command interpreter for TAVFRESH that notes it ran."""

    def __init__(self, bin_dir, root):
        self.bin_dir = bin_dir
        self.root = root
        self.dir = os.path.join(root, "tavro")
        os.makedirs(self.dir, exist_ok=True)
        self.file = os.path.join(self.dir, "tavdata")
        scratch = tempfile.mkdtemp(prefix="tav-ran-")
        SCRATCH.append(scratch)
        self.ran = os.path.join(scratch, "interpreter-ran")
        os.chmod(os.path.dirname(self.ran), 0o777)
        self.comspec = os.path.join(os.path.dirname(self.ran), "command")
        with open(self.comspec, "w") as f:
            f.write('#!/bin/sh\necho "$@" > "%s"\n' % self.ran)
        os.chmod(self.comspec, 0o755)

    def link_programs(self):
        for p in ("tavcolor", "tavrokey", "tavfresh"):
            os.symlink(os.path.join(self.bin_dir, p), os.path.join(self.dir, p))

    def write(self, data):
        with open(self.file, "wb") as f:
            f.write(data)

    def read(self):
        return read_bytes(self.file)


class Outcome:
    def __init__(self, status, output, file, interpreter_ran):
        self.status = status
        self.output = output
        self.file = file
        self.interpreter_ran = interpreter_ran


def start(place, program, prefix=(), cwd=None):
    env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "TERM": "xterm-256color", "COMSPEC": place.comspec}
    return subprocess.Popen(list(prefix) + ["./" + program], cwd=cwd or place.dir, env=env, stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True)


def finish(place, program, proc, keys, read_file=True):
    try:
        out, _ = proc.communicate(keys, timeout=20)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        raise AssertionError("%s did not end" % program)
    ran = os.path.exists(place.ran)
    return Outcome(proc.returncode, out, place.read() if read_file else None, ran)


def waiting_for_input(proc, timeout=10.0):
    """Waits until the program blocks on its standard input."""
    end = time.time() + timeout
    while time.time() < end:
        try:
            syscall = open("/proc/%d/syscall" % proc.pid).read().split()
            if syscall and syscall[0] == "0" and int(syscall[1], 16) == 0:  # read(0, ...)
                return
        except (OSError, IndexError, ValueError):
            pass
        if proc.poll() is not None:
            return
        time.sleep(0.02)
    raise AssertionError("the program never waited for a key")


def expected(before, program, cause, written, clean):
    """The report line, the status and the file a row must leave; `clean`
    is the file after a run without a fault."""
    file = before
    if written:
        file = bytearray(before)
        for offset in list(WRITTEN_OFFSETS[program])[:written]:
            file[offset] = clean[offset]
        file = bytes(file)
    if program == "tavfresh":
        return b"", 1, file
    message, call = cause
    return report_line(program, message, call), 1, file


def report_line(program, message, call):
    """The error report's line, as written to standard output that is no
    terminal (with Linux line ends), for a failure of the settings file's
    operation `call`."""
    return ("\n" + report_text(message, MODULES[program], PLACE[call]) + "\n").encode()


# ---------------------------------------------------------------- rows
# Each row: (name, programs, function(bin_dir, root, program) -> (outcome,
# before, (message, call), records written before the failure)).

def missing_directory(bin_dir, root, program):
    # The settings file is a link into a directory that is not there (a
    # drive that is not mounted): it can be neither opened nor created.
    place = Place(bin_dir, root)
    place.link_programs()
    os.symlink(os.path.join(root, "gone", "tavdata"), place.file)
    proc = start(place, program)
    return finish(place, program, proc, KEYS[program]), None, (TEXTS.path_not_found, "create"), 0


def removed_current_directory(bin_dir, root, program):
    # TAVFRESH started in a directory that was removed meanwhile.
    place = Place(bin_dir, root)
    place.link_programs()
    gone = os.path.join(root, "gone")
    os.mkdir(gone)
    proc = subprocess.Popen(["sh", "-c", 'cd "$1" && rmdir "$1" && exec "$2"', "sh", gone,
                             os.path.join(place.dir, program)], env={"PATH": "/usr/bin:/bin",
                                                                     "COMSPEC": place.comspec},
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            start_new_session=True)
    out = finish(place, program, proc, b"")
    return out, None, (TEXTS.path_not_found, "create"), 0


def unprivileged():
    if not can_run_unprivileged():
        raise Skip("no way to run the program as another user than root")
    return as_unprivileged(())


def read_only_file(bin_dir, root, program):
    place = Place(bin_dir, root)
    place.link_programs()
    before = settings_bytes()
    place.write(before)
    os.chmod(place.file, 0o444)
    proc = start(place, program, unprivileged())
    return finish(place, program, proc, KEYS[program]), before, (TEXTS.path_file_access_error, "write"), 0


def read_only_directory(bin_dir, root, program):
    # No settings file, and the directory takes no new entry from this user.
    place = Place(bin_dir, root)
    place.link_programs()
    os.chmod(place.dir, 0o555)
    proc = start(place, program, unprivileged())
    out = finish(place, program, proc, KEYS[program])
    os.chmod(place.dir, 0o755)
    return out, None, (TEXTS.path_file_access_error, "create"), 0


def mount_point(root):
    if not in_private_namespace():
        raise Skip("no private mount namespace (unshare -m) on this machine")
    mnt = os.path.join(root, "mnt")
    os.makedirs(mnt, exist_ok=True)
    return mnt


def read_only_file_system(bin_dir, root, program, missing=False):
    mnt = mount_point(root)
    run("mount", "-t", "tmpfs", "-o", "size=4m", "tmpfs", mnt)
    place = Place(bin_dir, mnt)
    place.link_programs()
    before = None if missing else settings_bytes()
    if not missing:
        place.write(before)
    run("mount", "-o", "remount,ro", mnt)
    proc = start(place, program)
    out = finish(place, program, proc, KEYS[program])
    return out, before, (TEXTS.permission_denied, "create" if missing else "write"), 0


def read_only_file_system_missing_file(bin_dir, root, program):
    return read_only_file_system(bin_dir, root, program, missing=True)


def file_size_limit(limit, written):
    def row(bin_dir, root, program):
        if shutil.which("prlimit") is None:
            raise Skip("no prlimit")
        place = Place(bin_dir, root)
        place.link_programs()
        before = settings_bytes()
        place.write(before)
        proc = start(place, program, ("prlimit", "--fsize=%d" % limit[program]))
        return finish(place, program, proc, KEYS[program]), before, (TEXTS.disk_full, "write"), written[program]
    return row


def full_file_system(bin_dir, root, program):
    # A small file system with no block left: the missing file is created,
    # its first record finds no room, and the run removes what it made.
    mnt = mount_point(root)
    run("mount", "-t", "tmpfs", "-o", "size=8k,nr_inodes=64", "tmpfs", mnt)
    place = Place(bin_dir, mnt)
    place.link_programs()
    fd = os.open(os.path.join(mnt, "filler"), os.O_WRONLY | os.O_CREAT)
    try:
        while os.write(fd, b"\0" * 1024) > 0:
            pass
    except OSError:
        pass
    os.close(fd)
    proc = start(place, program)
    return finish(place, program, proc, KEYS[program]), None, (TEXTS.disk_full, "write"), 0


class BrokenDisk:
    """An ext2 file system on a loop device whose image can lose the block
    of the settings file: reading the block then fails with EIO."""

    def __init__(self, bin_dir, root):
        for tool in ("mkfs.ext2", "debugfs"):
            if shutil.which(tool) is None:
                raise Skip("no %s" % tool)
        mnt = mount_point(root)
        self.image = os.path.join(root, "disk.img")
        with open(self.image, "wb") as f:
            f.truncate(4 << 20)
        run("mkfs.ext2", "-q", "-F", "-b", "1024", self.image)
        run("mount", "-o", "loop,noatime,errors=continue", self.image, mnt)
        self.place = Place(bin_dir, mnt)
        self.place.link_programs()
        self.before = settings_bytes()
        self.place.write(self.before)
        os.sync()
        r = run("debugfs", "-R", "bmap /tavro/tavdata 0", self.image)
        self.block = int(r.stdout.strip().split()[-1])
        if self.block <= 0:
            raise Skip("no block found for the settings file")
        self.saved = None

    def break_block(self):
        """Drops the file's cached data and cuts the image before its block."""
        fd = os.open(self.place.file, os.O_RDONLY)
        os.fsync(fd)
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        os.close(fd)
        with open(self.image, "rb") as f:
            f.seek(self.block * 1024)
            self.saved = f.read()
        os.truncate(self.image, self.block * 1024)

    def mend(self):
        with open(self.image, "r+b") as f:
            f.seek(self.block * 1024)
            f.write(self.saved)
        fd = os.open(self.place.file, os.O_RDONLY)
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        os.close(fd)


def io_error_on_read(bin_dir, root, program):
    disk = BrokenDisk(bin_dir, root)
    disk.break_block()
    proc = start(disk.place, program)
    try:
        out = finish(disk.place, program, proc, KEYS[program], read_file=False)
    finally:
        disk.mend()
    out.file = disk.place.read()
    cause = (TEXTS.device_io_error, "read")
    return out, disk.before, cause, 0


def io_error_on_write(bin_dir, root, program):
    # The records were read; the block is lost while the program waits for
    # the key that makes it write.
    disk = BrokenDisk(bin_dir, root)
    proc = start(disk.place, program)
    waiting_for_input(proc)
    disk.break_block()
    try:
        out = finish(disk.place, program, proc, KEYS[program], read_file=False)
    finally:
        disk.mend()
    out.file = disk.place.read()
    return out, disk.before, (TEXTS.device_fault, "write"), 0


def io_error_for_tavfresh(bin_dir, root, program):
    # The marker's write needs the rest of its block, which cannot be read.
    disk = BrokenDisk(bin_dir, root)
    disk.break_block()
    proc = start(disk.place, program)
    try:
        out = finish(disk.place, program, proc, b"", read_file=False)
    finally:
        disk.mend()
    out.file = disk.place.read()
    return out, disk.before, None, 0


EDITORS = ("tavcolor", "tavrokey")
ALL = ("tavcolor", "tavrokey", "tavfresh")

ROWS = [
    ("missing directory", ALL, missing_directory),
    ("removed current directory", ("tavfresh",), removed_current_directory),
    ("read-only file", ALL, read_only_file),
    ("read-only directory, missing file", ALL, read_only_directory),
    ("read-only file system", ALL, read_only_file_system),
    ("read-only file system, missing file", ALL, read_only_file_system_missing_file),
    ("file-size limit at the first record", ALL,
     file_size_limit({"tavcolor": 0, "tavrokey": 0, "tavfresh": 0}, {"tavcolor": 0, "tavrokey": 0, "tavfresh": 0})),
    # A limit inside the records: an editor's first write, of its last
    # record, fails, and no record changes; TAVFRESH's one write takes two
    # of its three bytes.
    ("file-size limit at a later record", ALL,
     file_size_limit({"tavcolor": 60, "tavrokey": 20, "tavfresh": 49},
                     {"tavcolor": 0, "tavrokey": 0, "tavfresh": 2})),
    ("full file system", ALL, full_file_system),
    ("I/O error on read", EDITORS, io_error_on_read),
    ("I/O error on write", EDITORS, io_error_on_write),
    ("I/O error on TAVFRESH's write", ("tavfresh",), io_error_for_tavfresh),
]


def clean_run(bin_dir, program):
    """The settings file after a run without a fault."""
    root = tempfile.mkdtemp(prefix="tav-fault-")
    os.chmod(root, 0o755)
    try:
        place = Place(bin_dir, root)
        place.link_programs()
        place.write(settings_bytes())
        out = finish(place, program, start(place, program), KEYS[program])
        assert out.status == 0 and out.output == b"", "%s without a fault: %r" % (program, out.output)
        return out.file
    finally:
        shutil.rmtree(root, ignore_errors=True)
        while SCRATCH:
            shutil.rmtree(SCRATCH.pop(), ignore_errors=True)


def check_row(bin_dir, name, program, fn, clean):
    root = tempfile.mkdtemp(prefix="tav-fault-")
    os.chmod(root, 0o755)
    try:
        got, before, cause, written = fn(bin_dir, root, program)
        want_output, want_status, want_file = expected(before, program, cause, written, clean)
        problems = []
        if got.status != want_status:
            problems.append("exit status %s, want %s" % (got.status, want_status))
        if got.output != want_output:
            problems.append("output %r, want %r" % (got.output, want_output))
        if got.file != want_file:
            problems.append("file %r, want %r" % (got.file, want_file))
        if program == "tavfresh" and not got.interpreter_ran:
            problems.append("the interpreter did not run")
        return problems
    finally:
        subprocess.run(["umount", "-R", os.path.join(root, "mnt")], capture_output=True)
        shutil.rmtree(root, ignore_errors=True)
        while SCRATCH:
            shutil.rmtree(SCRATCH.pop(), ignore_errors=True)


def test_reliability_host_fault_matrix(bin_dir):
    if not in_private_namespace() and os.geteuid() == 0 and shutil.which("unshare"):
        # Again in a mount namespace of its own, where mounts stay private
        # and vanish with the test.
        env = dict(os.environ, TAV_MOUNT_NAMESPACE="1")
        r = subprocess.run(["unshare", "-m", "--propagation", "private", "true"], capture_output=True)
        if r.returncode == 0:
            r = subprocess.run(["unshare", "-m", "--propagation", "private", sys.executable,
                                os.path.join(os.path.dirname(os.path.abspath(__file__)), "run_e2e.py"),
                                "--bin", bin_dir, "reliability_host_fault_matrix"], env=env)
            if r.returncode != 0:
                raise AssertionError("the fault matrix failed in its mount namespace")
            return
        print("no mount namespace: %s" % r.stderr.decode(errors="replace").strip())
    covered = failed = skipped = 0
    failures = []
    clean = {p: clean_run(bin_dir, p) for p in ALL}
    for p in ALL:
        changed = [i for i in WRITTEN_OFFSETS[p] if clean[p][i] != settings_bytes()[i]]
        assert changed, "%s's run without a fault changes no byte: a row could not tell what it wrote" % p
    for name, programs, fn in ROWS:
        for program in programs:
            try:
                problems = check_row(bin_dir, name, program, fn, clean[program])
            except Skip as s:
                skipped += 1
                print("skipped: %s, %s: %s" % (name, program, s))
                continue
            covered += 1
            if problems:
                failed += 1
                failures.append("%s, %s: %s" % (name, program, "; ".join(problems)))
    total = covered + skipped
    print("host fault matrix: %d of %d rows covered, %d failed, %d skipped" % (covered, total, failed, skipped))
    assert not failures, "\n".join(failures)


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}
