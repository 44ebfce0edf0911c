"""The settings file's lock on Linux, tried from outside with the real
programs: command lines started together on one file, round after round
(every final table is one that some order of the runs leaves, and carries
every run that ended with status 0); a lock that another program holds by
flock(1), a record lock of fcntl(2) or an open file description's record
lock, respected by every program; a lock let go while a program waits
for it; and an editor that waits for a key holding no lock."""

import fcntl
import os
import shutil
import subprocess
import tempfile
import time

from reliability_faults import settings_bytes, waiting_for_input
from tav_support import TEXTS

ENV = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "TERM": "xterm-256color"}
ROUNDS = int(os.environ.get("TAV_LOCK_ROUNDS", "100"))
TABLE = slice(47, 83)
FIELD = slice(18, 23)
# clock_nanosleep and nanosleep on x86-64: a program pausing between two
# tries of a lock.
SLEEP_CALLS = {"230", "35"}


class Folder:
    """The three programs beside a settings file, in a folder of its own."""

    def __init__(self, bin_dir, data):
        self.root = tempfile.mkdtemp(prefix="tav-locks-")
        for p in ("tavcolor", "tavrokey", "tavfresh"):
            shutil.copy(os.path.join(bin_dir, p), self.root)
        self.file = os.path.join(self.root, "tavdata")
        with open(self.file, "wb") as f:
            f.write(data)

    def program(self, name):
        return name if name.startswith("/") else os.path.join(self.root, name)

    def bytes(self):
        with open(self.file, "rb") as f:
            return f.read()

    def start(self, program, args, stdin=subprocess.DEVNULL, env=None):
        return subprocess.Popen([self.program(program)] + list(args), cwd=self.root, env=env or ENV, stdin=stdin,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True)

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


def together(folder, runs):
    """Starts every (program, args) of `runs` at the same moment: each
    waits in a shell for the end of one pipe before it becomes the
    program, and the pipe ends once all are there. Their statuses."""
    gate, opener = os.pipe()
    try:
        procs = [folder.start("/bin/sh", ["-c", 'read _; exec "$0" "$@"', folder.program(program)] + args,
                              stdin=gate) for program, args in runs]
    finally:
        os.close(opener)
        os.close(gate)
    statuses = []
    for p in procs:
        p.communicate(timeout=30)
        statuses.append(p.returncode)
    return statuses


def one_after_another(bin_dir, data, runs):
    """The file after `runs` ran one at a time on `data`."""
    folder = Folder(bin_dir, data)
    try:
        for program, args in runs:
            p = folder.start(program, args)
            p.communicate(timeout=30)
            assert p.returncode == 0, (program, args, p.returncode)
        return folder.bytes()
    finally:
        folder.remove()


# Three runs that each set every type, so that no field of one run's table
# matches another's; and TAVROKEY beside them on its own records.
WHOLE_TABLES = [("tavcolor", ["--set", "bright=1/2", "normal=3/4", "help=5/6", "highlighted=7/0"]),
                ("tavcolor", ["--set", "bright=14/7", "normal=12/5", "help=10/3", "highlighted=9/1"]),
                ("tavcolor", ["--set", "bright=0/1", "normal=15/0", "help=8/7", "highlighted=6/6"])]
KEY = ("tavrokey", ["--set", "F7"])
# Four runs that each set one type: together they change every type.
ONE_TYPE_EACH = [("tavcolor", ["--set", "bright=11/1"]), ("tavcolor", ["--set", "normal=13/2"]),
                 ("tavcolor", ["--set", "help=4/3"]), ("tavcolor", ["--set", "highlighted=2/5"])]


def test_reliability_concurrent_writers(bin_dir):
    before = settings_bytes()
    alone = [one_after_another(bin_dir, before, [run]) for run in WHOLE_TABLES]
    key = one_after_another(bin_dir, before, [KEY])[FIELD]
    every_type = {}  # the file after the runs that ended with 0, by their indexes

    def composed(indexes):
        if indexes not in every_type:
            every_type[indexes] = one_after_another(bin_dir, before, [ONE_TYPE_EACH[i] for i in indexes])
        return every_type[indexes]

    failures = []
    failed_runs = 0
    for round_ in range(ROUNDS):
        folder = Folder(bin_dir, before)
        try:
            statuses = together(folder, WHOLE_TABLES + [KEY])
            after = folder.bytes()
            failed_runs += sum(1 for s in statuses if s != 0)
            ended = [alone[i] for i, s in enumerate(statuses[:3]) if s == 0]
            if after[TABLE] not in [a[TABLE] for a in ended] or (statuses[3] == 0 and after[FIELD] != key):
                failures.append("whole tables, round %d: statuses %s, table %r, field %r" %
                                (round_, statuses, after[TABLE], after[FIELD]))
        finally:
            folder.remove()
        folder = Folder(bin_dir, before)
        try:
            statuses = together(folder, ONE_TYPE_EACH)
            after = folder.bytes()
            failed_runs += sum(1 for s in statuses if s != 0)
            want = composed(tuple(i for i, s in enumerate(statuses) if s == 0))
            if after != want:
                failures.append("one type each, round %d: statuses %s, table %r, want %r" %
                                (round_, statuses, after[TABLE], want[TABLE]))
        finally:
            folder.remove()
    torn = sum(1 for f in failures if f.startswith("whole"))
    print("concurrent writers: %d rounds of 3 whole tables and a key, %d wrong; %d rounds of 4 single types, %d "
          "wrong; %d runs ended with a status other than 0" % (ROUNDS, torn, ROUNDS, len(failures) - torn, failed_runs))
    assert not failures, "\n".join(failures[:10])


# ---------------------------------------------------------------- a lock held elsewhere

HOLDER = r"""
import fcntl, os, struct, sys
kind, path = sys.argv[1], sys.argv[2]
f = open(path, "r+b")
if kind == "record":
    fcntl.lockf(f, fcntl.LOCK_EX, 1, 50)  # a record lock on one byte of the table
elif kind == "record read":
    fcntl.lockf(f, fcntl.LOCK_SH, 1, 50)
else:
    # struct flock: type, whence, start, len, pid
    lock = fcntl.F_RDLCK if kind == "ofd read" else fcntl.F_WRLCK
    fcntl.fcntl(f, fcntl.F_OFD_SETLK, struct.pack("hhqqi", lock, 0, 0, 0, 0))
print("locked", flush=True)
sys.stdin.read()
"""


class Holder:
    """Another program that holds the file's lock of `kind` until let go."""

    def __init__(self, kind, path):
        if kind.startswith("flock(1)"):
            shared = ["-s"] if kind == "flock(1) -s" else []
            self.proc = subprocess.Popen(["flock"] + shared + [path, "sh", "-c", "echo locked; exec cat"],
                                         stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        else:
            self.proc = subprocess.Popen(["python3", "-c", HOLDER, kind, path], stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE)
        assert self.proc.stdout.readline() == b"locked\n"

    def let_go(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=10)


LOCK_KINDS = ("flock(1)", "record", "ofd")
# What each program is given: arguments and keys on standard input.
HELD_RUNS = [
    ("tavcolor", ["--set", "bright=1/2"], b""),
    ("tavcolor", ["--defaults"], b""),
    ("tavrokey", ["--set", "A"], b""),
    ("tavcolor", [], b"R\x1b"),
    ("tavrokey", [], b"q"),
    ("tavfresh", [], b""),
]


def beside_a_holder(bin_dir, kind, program, args, keys=b""):
    """`program` run with `args` and `keys` while another program holds the
    lock of `kind` on its file: its status, output, standard error, and
    whether the file is as it was."""
    folder = Folder(bin_dir, settings_bytes())
    holder = Holder(kind, folder.file)
    try:
        p = folder.start(program, args, stdin=subprocess.PIPE, env=dict(ENV, COMSPEC="/bin/true"))
        out, err = p.communicate(keys, timeout=30)
        return p.returncode, out, err, folder.bytes() == settings_bytes()
    finally:
        holder.let_go()
        folder.remove()


def test_reliability_lock_held_elsewhere(bin_dir):
    failures = []
    for kind in LOCK_KINDS:
        for program, args, keys in HELD_RUNS:
            status, out, err, unchanged = beside_a_holder(bin_dir, kind, program, args, keys)
            problems = []
            if status != 1:
                problems.append("status %d" % status)
            if not unchanged:
                problems.append("the file changed")
            if b"locked by another program for 2 seconds" not in err:
                problems.append("stderr %r" % err)
            # The screens' report; the options' runs say one line.
            refused = (TEXTS.permission_denied + TEXTS.in_module).encode()
            if program != "tavfresh" and not args and refused not in out + err:
                problems.append("no report: %r %r" % (out, err))
            if problems:
                failures.append("%s held, %s %s: %s" % (kind, program, " ".join(args), "; ".join(problems)))
    print("lock held elsewhere: %d cases, %d problems" % (len(LOCK_KINDS) * len(HELD_RUNS), len(failures)))
    assert not failures, "\n".join(failures)


# A reader's locks: flock(1) -s (a backup tool), a record read lock, an
# open file description's read lock.
SHARED_KINDS = ("flock(1) -s", "record read", "ofd read")
# Each program's reading run and a writing one: (args, whether it reads only).
BESIDE_A_READER = [
    ("tavcolor", ["--print"], True),
    ("tavrokey", ["--print"], True),
    ("tavcolor", ["--set", "bright=1/2"], False),
    ("tavrokey", ["--set", "A"], False),
]


def test_reliability_print_beside_a_reader(bin_dir):
    # --print reads under shared locks, so a reader's lock keeps it waiting
    # for nothing; a save still waits for every other lock and fails.
    failures = []
    for kind in SHARED_KINDS:
        for program, args, reads in BESIDE_A_READER:
            status, _, err, unchanged = beside_a_holder(bin_dir, kind, program, args)
            locked = b"locked by another program" in err
            if status != (0 if reads else 1) or locked == reads or not unchanged:
                failures.append("%s held, %s %s: status %d, %r" % (kind, program, " ".join(args), status, err))
    assert not failures, "\n".join(failures)


def pausing(proc, timeout=10.0):
    """Waits until `proc` sleeps between two tries of the lock."""
    end = time.time() + timeout
    while time.time() < end:
        try:
            with open("/proc/%d/syscall" % proc.pid) as f:
                if f.read().split()[0] in SLEEP_CALLS:
                    return
        except (OSError, IndexError):
            pass
        assert proc.poll() is None, "the program ended instead of waiting for the lock"
        time.sleep(0.005)
    raise AssertionError("the program never waited for the lock")


def test_reliability_lock_let_go_while_waiting(bin_dir):
    for kind in LOCK_KINDS:
        folder = Folder(bin_dir, settings_bytes())
        try:
            want = one_after_another(bin_dir, settings_bytes(), [("tavcolor", ["--set", "help=9/4"])])
            holder = Holder(kind, folder.file)
            p = folder.start("tavcolor", ["--set", "help=9/4"])
            pausing(p)
            holder.let_go()
            out, err = p.communicate(timeout=30)
            assert p.returncode == 0, (kind, p.returncode, err)
            assert folder.bytes() == want, (kind, folder.bytes()[TABLE], want[TABLE])
        finally:
            folder.remove()


def test_reliability_editor_waits_without_the_lock(bin_dir):
    # While the editor waits for a key, a command line reads and writes
    # the file at once; the editor's save later stands whole (the last
    # save wins), and it writes the table it loaded.
    folder = Folder(bin_dir, settings_bytes())
    try:
        editor = folder.start("tavcolor", [], stdin=subprocess.PIPE)
        waiting_for_input(editor)
        r = subprocess.run([folder.program("tavcolor"), "--set", "bright=3/3"], cwd=folder.root, env=ENV,
                           capture_output=True, timeout=30)
        assert r.returncode == 0, r
        assert folder.bytes()[47:53] == b"003003", folder.bytes()[TABLE]
        editor.communicate(b"\x1b", timeout=30)
        assert editor.returncode == 0
        assert folder.bytes() == settings_bytes(), folder.bytes()[TABLE]
    finally:
        folder.remove()


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}
