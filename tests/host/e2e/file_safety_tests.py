"""Which file the Linux programs write, tried as an attacker or an unlucky
user would: an argv[0] that names another file, another program of the
same name earlier on PATH, no /proc, a program path longer than the
system takes, symbolic links (dangling, or planted in a shared sticky
directory by another user), a FIFO, and a settings file removed while a
program waits.

Each case runs in a directory tree of its own, which holds everything the
case involves: copies of the programs, decoy programs, the directory the
program is started in, the files links point to. The whole tree is listed
before and after the run; the only change allowed is the one the case
names, to the one settings file meant. The programs run without a
terminal (their own session, standard input and output pipes): keys come
from standard input, the error report goes to standard output.
"""

import os
import shutil
import stat
import subprocess
import sys
import tempfile
import time

from reliability_faults import KEYS, clean_run, report_line, settings_bytes, waiting_for_input
from tav_support import Skip, TEXTS, as_unprivileged, can_run_unprivileged, own_uid, read_bytes

PROGRAMS = ("tavcolor", "tavrokey", "tavfresh")
EDITORS = ("tavcolor", "tavrokey")
ENV = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "TERM": "xterm-256color"}


# ---------------------------------------------------------------- the tree

def listing(top):
    """Every entry under `top`, links not followed: its kind, owner, mode
    and content (a link's target). Walked by directory handles, so a tree
    deeper than PATH_MAX is listed as well."""
    entries = {}

    def walk(fd, at):
        for entry in os.scandir(fd):
            st = entry.stat(follow_symlinks=False)
            name = at + "/" + entry.name
            if stat.S_ISLNK(st.st_mode):
                content = os.readlink(entry.name, dir_fd=fd)
            elif stat.S_ISREG(st.st_mode):
                f = os.open(entry.name, os.O_RDONLY | os.O_NOFOLLOW, dir_fd=fd)
                with os.fdopen(f, "rb") as file:
                    content = file.read()
            else:
                content = None
            entries[name] = (stat.S_IFMT(st.st_mode), st.st_uid, stat.S_IMODE(st.st_mode), content)
            if stat.S_ISDIR(st.st_mode):
                sub = os.open(entry.name, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW, dir_fd=fd)
                try:
                    walk(sub, name)
                finally:
                    os.close(sub)

    fd = os.open(top, os.O_RDONLY | os.O_DIRECTORY)
    try:
        walk(fd, "")
    finally:
        os.close(fd)
    return entries


def shown(name):
    return name if len(name) <= 100 else "%s...%s (%d characters)" % (name[:40], name[-40:], len(name))


def differences(before, after):
    return ["%s: %s" % (shown(name), "created" if name not in before else "removed" if name not in after else "changed")
            for name in sorted(set(before) | set(after)) if before.get(name) != after.get(name)]


def unlike(got, want):
    """How the bytes `got` differ from `want`, briefly."""
    if got is None:
        return "no file"
    offsets = [i for i in range(max(len(got), len(want))) if got[i:i + 1] != want[i:i + 1]]
    return "%d bytes, want %d; %d differ, the first at offset %d" % (len(got), len(want), len(offsets), offsets[0])


class Tree:
    """The directory tree of one case, under a fresh folder."""

    def __init__(self, bin_dir):
        self.bin_dir = bin_dir
        self.root = tempfile.mkdtemp(prefix="tav-safety-")
        os.chmod(self.root, 0o755)

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def mkdir(self, *parts, mode=0o755):
        d = self.path(*parts)
        os.makedirs(d, exist_ok=True)
        os.chmod(d, mode)
        return d

    def programs(self, *parts):
        """Copies of the three programs in a directory of the tree: the
        kernel's own path to a running program then lies in the tree too."""
        d = self.mkdir(*parts)
        for p in PROGRAMS:
            shutil.copy(os.path.join(self.bin_dir, p), d)
        return d

    def decoys(self, *parts):
        """Programs of the same names that are something else."""
        d = self.mkdir(*parts)
        for p in PROGRAMS:
            shutil.copy("/bin/true", os.path.join(d, p))
        return d

    def links(self, target_dir, *parts):
        d = self.mkdir(*parts)
        for p in PROGRAMS:
            os.symlink(os.path.join(target_dir, p), os.path.join(d, p))
        return d

    def remove(self):
        subprocess.run(["chmod", "-R", "u+rwx", self.root], capture_output=True)
        shutil.rmtree(self.root, ignore_errors=True)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


# ---------------------------------------------------------------- a run

class Run:
    """How a case starts its program: `program` (a path) under the name
    `argv0` (bash's exec -a), in `cwd` or by going down the relative
    `steps` from the tree's root; with /proc hidden in a mount namespace of its own, as another
    user, with another PATH; `meanwhile` runs while the program waits for
    its key."""

    def __init__(self, program, argv0, cwd=None, steps=(), hide_proc=False, unprivileged=False, path=None,
                 meanwhile=None):
        self.program = program
        self.argv0 = argv0
        self.cwd = cwd
        self.steps = steps
        self.hide_proc = hide_proc
        self.unprivileged = unprivileged
        self.path = path
        self.meanwhile = meanwhile


def tool(name):
    found = shutil.which(name)
    if found is None:
        raise Skip("no %s" % name)
    return found


def sanitized(program):
    with open(program, "rb") as f:
        return b"__asan_init" in f.read()


def start(tree, run):
    env = dict(ENV)
    if run.path is not None:
        env["PATH"] = run.path
    options = dict(cwd=run.cwd or tree.root, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                   stderr=subprocess.PIPE, start_new_session=True)
    if run.steps:
        # bash's exec makes the name absolute, and a path longer than
        # PATH_MAX cannot be executed: the directories are gone down one by
        # one, and the program started by its relative name.
        assert not run.hide_proc and not run.unprivileged
        steps = list(run.steps)
        return subprocess.Popen([run.argv0], executable=run.program, preexec_fn=lambda: [os.chdir(d) for d in steps],
                                **options)
    command = ["/bin/bash", "-c", 'exec -a "$1" "$2"', "bash", run.argv0, run.program]
    if run.hide_proc:
        if sanitized(run.program):
            raise Skip("a sanitizer build reads its options and ends its leak check through /proc")
        if os.geteuid() != 0 or subprocess.run([tool("unshare"), "-m", "true"], capture_output=True).returncode:
            raise Skip("no private mount namespace (unshare -m) on this machine")
        hide = '"$0" -t tmpfs tmpfs /proc || exit 98; exec -a "$1" "$2"'
        command = [tool("unshare"), "-m", "--propagation", "private", "/bin/bash", "-c", hide, tool("mount"),
                   run.argv0, run.program]
    if run.unprivileged:
        command = as_unprivileged(command)
    return subprocess.Popen(command, **options)


def run_case(tree, run, keys):
    """Runs the case: its exit status, its output and the tree's listing
    before the program could write (after `meanwhile`, whose changes are
    the case's own)."""
    before = listing(tree.root)
    proc = start(tree, run)
    if run.meanwhile is not None:
        waiting_for_input(proc)
        run.meanwhile()
        before = listing(tree.root)
    try:
        out, err = proc.communicate(keys, timeout=20)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        raise AssertionError("the program did not end")
    if proc.returncode == 98:
        raise AssertionError("the case could not be set up: %s" % err.decode(errors="replace").strip())
    return proc.returncode, out, before


# ---------------------------------------------------------------- outcomes

class Written:
    """The program ends normally and leaves `file` as a run without a
    fault leaves it; nothing else in the tree changes."""

    def __init__(self, file):
        self.file = file


class Refused:
    """The run ends through the error report with `message` for the
    operation `call` (TAVFRESH: silently, status 1); nothing in the tree
    changes."""

    def __init__(self, message, call):
        self.message = message
        self.call = call


def check(bin_dir, name, program, setup, clean):
    tree = Tree(bin_dir)
    try:
        run, outcome = setup(tree, program)
        status, out, before = run_case(tree, run, KEYS[program])
        after = listing(tree.root)
        problems = []
        if isinstance(outcome, Written):
            # TAVFRESH runs without COMSPEC here: the marker is written, but
            # nothing resets the colours, so it ends with status 1.
            want_status, want_output = (1 if program == "tavfresh" else 0), b""
            key = "/" + os.path.relpath(outcome.file, tree.root)
            got = after.get(key)
            if got is None or got[3] != clean[program]:
                problems.append("%s: %s" % (key, unlike(got and got[3], clean[program])))
            before.pop(key, None)
            after.pop(key, None)
        else:
            want_status = 1
            want_output = b"" if program == "tavfresh" else report_line(program, outcome.message, outcome.call)
        if status != want_status:
            problems.append("exit status %s, want %s" % (status, want_status))
        if out != want_output:
            problems.append("output %r, want %r" % (out, want_output))
        problems += differences(before, after)
        return ["%s, %s: %s" % (name, program, p) for p in problems]
    finally:
        tree.remove()


def check_table(bin_dir, title, cases):
    clean = {p: clean_run(bin_dir, p) for p in {p for _, programs, _ in cases for p in programs}}
    failures = []
    covered = skipped = 0
    for name, programs, setup in cases:
        for program in programs:
            try:
                failures += check(bin_dir, name, program, setup, clean)
                covered += 1
            except Skip as s:
                skipped += 1
                print("skipped: %s, %s: %s" % (name, program, s))
    print("%s: %d cases run, %d skipped, %d problems" % (title, covered, skipped, len(failures)))
    assert not failures, "\n".join(failures)


# ---------------------------------------------------------------- the program's directory
# Each setup: (tree, program) -> (Run, outcome).

# From the tree's working directory, enough ".." to reach "/" whatever the
# depth of the temporary folder.
UP = "../" * 40


def argv0_names_another_file(tree, program):
    # As `../../../../../bin/true`, but the other file is a decoy in the tree.
    prog = tree.programs("prog")
    tree.decoys("decoy")
    work = tree.mkdir("work", "a", "b")
    write(os.path.join(prog, "tavdata"), settings_bytes())
    argv0 = UP + os.path.relpath(tree.path("decoy", program), "/")
    return Run(os.path.join(prog, program), argv0, cwd=work), Written(os.path.join(prog, "tavdata"))


def another_program_earlier_on_path(tree, program):
    prog = tree.programs("prog")
    decoy = tree.decoys("decoy")
    write(os.path.join(prog, "tavdata"), settings_bytes())
    run = Run(os.path.join(prog, program), program, cwd=tree.mkdir("work"), path=decoy + ":" + prog)
    return run, Written(os.path.join(prog, "tavdata"))


def no_proc_bare_name_not_on_path(tree, program):
    # Nothing tells where the program lies: no file anywhere, the current
    # directory's least of all.
    prog = tree.programs("prog")
    run = Run(os.path.join(prog, program), program, cwd=tree.mkdir("work"), hide_proc=True)
    return run, Refused(TEXTS.path_not_found, "open")


def no_proc_full_path(tree, program):
    # The path may be right, but without /proc it cannot be checked.
    prog = tree.programs("prog")
    write(os.path.join(prog, "tavdata"), settings_bytes())
    path = os.path.join(prog, program)
    return Run(path, path, cwd=tree.mkdir("work"), hide_proc=True), Refused(TEXTS.path_not_found, "open")


def no_proc_tavfresh(tree, program):
    # TAVFRESH uses the current directory and needs no program path.
    tree.programs("prog")
    work = tree.mkdir("work")
    write(os.path.join(work, "tavdata"), settings_bytes())
    return Run(tree.path("prog", program), program, cwd=work, hide_proc=True), Written(os.path.join(work, "tavdata"))


def path_longer_than_path_max(tree, program):
    # Started as ./tavcolor in its own directory, whose path is longer than
    # PATH_MAX: neither the path nor /proc/self/exe can be had, and the
    # current directory must not stand in for it.
    steps = ["d" * 250] * 18
    assert len(tree.root) + 251 * len(steps) > os.pathconf("/", "PC_PATH_MAX")
    fd = os.open(tree.root, os.O_RDONLY | os.O_DIRECTORY)
    for step in steps:
        os.mkdir(step, dir_fd=fd)
        sub = os.open(step, os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
        os.close(fd)
        fd = sub
    with open(os.path.join(tree.bin_dir, program), "rb") as f:
        data = f.read()
    out = os.open(program, os.O_WRONLY | os.O_CREAT, 0o755, dir_fd=fd)
    os.write(out, data)
    os.close(out)
    os.close(fd)
    return Run("./" + program, "./" + program, steps=steps), Refused(TEXTS.path_not_found, "open")


def linked_program(tree, program):
    prog = tree.programs("prog")
    tavro = tree.links(prog, "tavro")
    write(os.path.join(tavro, "tavdata"), settings_bytes())
    return Run("./" + program, "./" + program, cwd=tavro), Written(os.path.join(tavro, "tavdata"))


def bare_name_on_path_is_the_program(tree, program):
    # PATH leads to a link to the program: the link's directory.
    prog = tree.programs("prog")
    tavro = tree.links(prog, "tavro")
    write(os.path.join(tavro, "tavdata"), settings_bytes())
    run = Run(os.path.join(tavro, program), program, cwd=tree.mkdir("work"), path="/usr/bin:/bin:" + tavro)
    return run, Written(os.path.join(tavro, "tavdata"))


def argv0_names_nothing_started_by_link(tree, program):
    # argv[0] leads nowhere; the path the program was started by is the link.
    prog = tree.programs("prog")
    tavro = tree.links(prog, "tavro")
    write(os.path.join(tavro, "tavdata"), settings_bytes())
    run = Run(os.path.join(tavro, program), "no-such-program", cwd=tree.mkdir("work"))
    return run, Written(os.path.join(tavro, "tavdata"))


def test_reliability_program_directory(bin_dir):
    check_table(bin_dir, "program directory", [
        ("argv[0] names another file", EDITORS, argv0_names_another_file),
        ("another program of the name earlier on PATH", EDITORS, another_program_earlier_on_path),
        ("/proc hidden, a bare name not on PATH", EDITORS, no_proc_bare_name_not_on_path),
        ("/proc hidden, the program's own path", EDITORS, no_proc_full_path),
        ("/proc hidden, TAVFRESH", ("tavfresh",), no_proc_tavfresh),
        ("a program path longer than PATH_MAX", EDITORS, path_longer_than_path_max),
        ("a linked program", EDITORS, linked_program),
        ("a bare name on PATH that is the program", EDITORS, bare_name_on_path_is_the_program),
        ("argv[0] names nothing, started by a link", EDITORS, argv0_names_nothing_started_by_link),
    ])


# ---------------------------------------------------------------- the settings file

def in_program_directory(tree, program, *, unprivileged=False, directory=("tavro",)):
    """The program started as ./program in the directory that holds the
    settings file (TAVCOLOR's and TAVROKEY's program directory, TAVFRESH's
    current directory)."""
    prog = tree.programs("prog")
    d = tree.path(*directory)
    if not os.path.isdir(d):
        tree.mkdir(*directory)
    os.symlink(os.path.join(prog, program), os.path.join(d, program))
    return Run("./" + program, "./" + program, cwd=d, unprivileged=unprivileged)


def dangling_link(tree, program):
    tree.mkdir("elsewhere")
    tree.mkdir("tavro")
    os.symlink(tree.path("elsewhere", "missing"), tree.path("tavro", "tavdata"))
    return in_program_directory(tree, program), Refused(TEXTS.path_file_access_error, "create")


def fifo(tree, program):
    tree.mkdir("tavro")
    os.mkfifo(tree.path("tavro", "tavdata"))
    return in_program_directory(tree, program), Refused(TEXTS.path_file_access_error, "open")


def shared_directory(tree, owner):
    """A sticky directory everyone may write to, as /tmp, owned by root."""
    if os.geteuid() != 0 or not can_run_unprivileged():
        raise Skip("a link of another user needs root to set up")
    d = tree.mkdir("shared", mode=0o1777)
    os.chown(d, owner, owner)
    return d


def plant(link, target, owner):
    if owner == own_uid():
        subprocess.run(as_unprivileged(["ln", "-s", target, link]), check=True)
    else:
        os.symlink(target, link)
        os.lchown(link, owner, owner)


def planted_link(tree, program, target_exists=True):
    # The test's own user points tavdata in /tmp at a file of root's; root runs the program.
    shared_directory(tree, 0)
    private = tree.mkdir("private", mode=0o700)
    target = os.path.join(private, "settings")
    if target_exists:
        write(target, settings_bytes())
    plant(tree.path("shared", "tavdata"), target, own_uid())
    return in_program_directory(tree, program, directory=("shared",)), Refused(TEXTS.path_file_access_error, "open")


def planted_dangling_link(tree, program):
    return planted_link(tree, program, target_exists=False)


def followed_link(tree, program, owner, directory_owner, unprivileged):
    """tavdata in the shared directory, a link by `owner` to a file of
    that user elsewhere."""
    shared_directory(tree, directory_owner)
    files = tree.mkdir("files")
    os.chown(files, owner, owner)
    target = os.path.join(files, "settings")
    write(target, settings_bytes())
    os.chown(target, owner, owner)
    plant(tree.path("shared", "tavdata"), target, owner)
    return in_program_directory(tree, program, unprivileged=unprivileged, directory=("shared",)), Written(target)


def link_by_the_directorys_owner(tree, program):
    return followed_link(tree, program, own_uid(), own_uid(), unprivileged=False)


def link_by_the_user(tree, program):
    return followed_link(tree, program, own_uid(), 0, unprivileged=True)


def link_to_an_existing_file(tree, program):
    target = os.path.join(tree.mkdir("elsewhere"), "settings")
    write(target, settings_bytes())
    tree.mkdir("tavro")
    os.symlink(target, tree.path("tavro", "tavdata"))
    return in_program_directory(tree, program), Written(target)


def upper_case_name(tree, program):
    write(os.path.join(tree.mkdir("tavro"), "TAVDATA"), settings_bytes())
    return in_program_directory(tree, program), Written(tree.path("tavro", "TAVDATA"))


def test_reliability_settings_file_links(bin_dir):
    check_table(bin_dir, "settings file links", [
        ("a dangling link", PROGRAMS, dangling_link),
        ("a FIFO", PROGRAMS, fifo),
        ("a link planted by another user in a shared sticky directory", PROGRAMS, planted_link),
        ("a dangling link planted by another user in a shared sticky directory", PROGRAMS, planted_dangling_link),
        ("a link of the shared directory's owner", PROGRAMS, link_by_the_directorys_owner),
        ("a link of the user in a shared directory", PROGRAMS, link_by_the_user),
        ("a link to an existing file", PROGRAMS, link_to_an_existing_file),
        ("TAVDATA in capitals", PROGRAMS, upper_case_name),
    ])


# ---------------------------------------------------------------- links along the path

def scripted(tree, program, path):
    """The program's command line on the file `path`: its status and the
    lines it wrote on standard error."""
    args = {"tavcolor": ["--set", "bright=1/2"], "tavrokey": ["--set", "A"]}[program]
    r = subprocess.run([os.path.join(tree.bin_dir, program)] + args + ["--file", path], cwd=tree.root, env=ENV,
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
    return r.returncode, r.stderr.decode(errors="replace")


def test_reliability_links_along_the_path(bin_dir):
    # Every link met on the way to the file, in a directory or a link's
    # own target, follows the rule of the shared sticky directory: another
    # user's link there is not followed, whatever comes after it.
    if os.geteuid() != 0 or not can_run_unprivileged():
        raise Skip("links of another user need root to set up")
    cases = [
        # (what, the path given under the tree, followed)
        ("a planted link to a directory", "shared/d/x", False),
        ("a planted link met in another link's target", "via/x", False),
        ("a planted link met through .. in a link's target", "up/x", False),
        ("the directory owner's link to a directory", "shared/own/x", True),
    ]
    failures = []
    for what, given, followed in cases:
        for program in EDITORS:
            tree = Tree(bin_dir)
            try:
                shared = tree.mkdir("shared", mode=0o1777)
                target = tree.mkdir("private", mode=0o700)
                write(os.path.join(target, "x"), settings_bytes())
                plant(os.path.join(shared, "d"), target, own_uid())
                os.symlink(target, os.path.join(shared, "own"))
                os.symlink("shared/d", tree.path("via"))
                tree.mkdir("other")
                os.symlink("other/../shared/d", tree.path("up"))
                before = listing(tree.root)
                status, err = scripted(tree, program, tree.path(given))
                changes = differences(before, listing(tree.root))
                if followed:
                    ok = status == 0 and changes == ["/private/x: changed"]
                else:
                    ok = status == 1 and not changes and "shared sticky directory, not followed" in err
                if not ok:
                    failures.append("%s, %s: status %d, changes %s, %r" % (what, program, status, changes, err))
            finally:
                tree.remove()
    print("links along the path: %d cases, %d problems" % (len(cases) * len(EDITORS), len(failures)))
    assert not failures, "\n".join(failures)


# The racer, run as the test's own user (own_uid), which no other test
# runs as, so that its processes are its own to count (prlimit --nproc): swaps its folder d of the shared directory with its link alt
# to a folder of root's, again and again, each swap one rename
# (RENAME_EXCHANGE), until it is ended.
RACER = r"""
import ctypes, os, sys
libc = ctypes.CDLL(None, use_errno=True)
AT_FDCWD, RENAME_EXCHANGE = -100, 2
os.chdir(sys.argv[1])
os.mkdir("d", 0o755)
with open("d/tavdata", "wb") as f:
    f.write(sys.stdin.buffer.read())
os.symlink(sys.argv[2], "alt")
print("ready", flush=True)
while True:
    libc.renameat2(AT_FDCWD, b"d", AT_FDCWD, b"alt", RENAME_EXCHANGE)
"""
# The system's Python, which any user may run (another one may lie in
# root's home).
RACER_PYTHON = "/usr/bin/python3" if os.access("/usr/bin/python3", os.X_OK) else sys.executable
RACE_ROUNDS = 2000
RACE_SECONDS = 240


def test_reliability_folder_swapped_for_a_link(bin_dir):
    # Another user keeps swapping its folder of a shared sticky directory
    # with a link to a folder of root's while root saves into the folder's
    # tavdata: each save goes into that user's own folder or is refused,
    # never through the link.
    if os.geteuid() != 0 or not can_run_unprivileged():
        raise Skip("a racer of another user needs root")
    tree = Tree(bin_dir)
    racer = None
    try:
        shared = tree.mkdir("shared", mode=0o1777)
        private = tree.mkdir("private", mode=0o700)
        kept = settings_bytes()
        write(os.path.join(private, "tavdata"), kept)
        racer = subprocess.Popen(as_unprivileged(["prlimit", "--nproc=4", "--", RACER_PYTHON, "-c", RACER, shared,
                                                  private]),
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE, start_new_session=True)
        racer.stdin.write(kept)
        racer.stdin.close()
        assert racer.stdout.readline() == b"ready\n", "the racer did not start"
        command = [os.path.join(bin_dir, "tavcolor"), "--set", "bright=white/blue", "--file",
                   os.path.join(shared, "d", "tavdata")]
        outcomes = {"saved": 0, "refused": 0}
        into_private = 0
        deadline = time.monotonic() + RACE_SECONDS
        for _ in range(RACE_ROUNDS):
            assert time.monotonic() < deadline, "fewer than %d rounds in %d s: %r" % (RACE_ROUNDS, RACE_SECONDS,
                                                                                     outcomes)
            r = subprocess.run(command, env=ENV, stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
            outcomes["saved" if r.returncode == 0 else "refused"] += 1
            if read_bytes(os.path.join(private, "tavdata")) != kept:
                into_private += 1
                write(os.path.join(private, "tavdata"), kept)
        print("folder swapped for a link: %d rounds, %r, %d saves into root's folder" % (RACE_ROUNDS, outcomes,
                                                                                          into_private))
        assert into_private == 0, "%d saves went through the link into root's folder" % into_private
        assert outcomes["saved"] > 0 and outcomes["refused"] > 0, "no race was run: %r" % outcomes
    finally:
        if racer is not None:
            try:
                os.killpg(racer.pid, 9)
            except ProcessLookupError:
                pass
            racer.wait()
        tree.remove()


def test_reliability_set_id_copy_ends_at_once(bin_dir):
    # A copy made set-user-ID or set-group-ID root and run by another user
    # would write root's file, or (tavcom) run any program as root: it ends
    # before touching any file or starting anything, one line, status 1.
    if os.geteuid() != 0 or not can_run_unprivileged():
        raise Skip("a set-user-ID root copy run by another user needs root to set up")
    failures = []
    for what, mode in (("set-user-ID", 0o4755), ("set-group-ID", 0o2755)):
        for program in PROGRAMS + ("tavcom",):
            if mode & stat.S_ISGID and sanitized(os.path.join(bin_dir, program)):
                # LeakSanitizer ends a set-group-ID process with an error
                # of its own at its end.
                print("skipped: %s %s under a sanitizer" % (what, program))
                continue
            tree = Tree(bin_dir)
            try:
                d = tree.programs("tavro")
                shutil.copy(os.path.join(bin_dir, "tavcom"), d)
                os.chmod(os.path.join(d, program), mode)
                file = os.path.join(d, "tavdata")
                write(file, settings_bytes())
                os.chmod(file, 0o660)  # root's, and its group's
                ran = os.path.join(d, "ran")
                args = {"tavcolor": ["--set", "bright=1/2"], "tavrokey": ["--set", "A"], "tavfresh": [],
                        "tavcom": ["/C", "/bin/touch", ran]}[program]
                env = dict(ENV, COMSPEC=os.path.join(d, "tavcom"))
                r = subprocess.run(as_unprivileged([os.path.join(d, program)] + args), env=env, cwd=d,
                                   stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
                err = r.stderr.decode(errors="replace")
                if (r.returncode != 1 or err.count("\n") != 1 or "set-user-ID or set-group-ID" not in err
                        or read_bytes(file) != settings_bytes() or os.path.exists(ran)):
                    failures.append("%s %s: status %d, %r" % (what, program, r.returncode, err))
            finally:
                tree.remove()
    assert not failures, "\n".join(failures)


def test_reliability_true_reasons(bin_dir):
    # The line after the error report names the entry as it is.
    cases = [
        ("a FIFO", lambda d: os.mkfifo(os.path.join(d, "tavdata")), "a FIFO"),
        ("a dangling link", lambda d: os.symlink("nothing", os.path.join(d, "tavdata")), "a dangling symbolic link"),
        ("a device", lambda d: os.symlink("/dev/null", os.path.join(d, "tavdata")), "is a device"),
        ("a kernel file", lambda d: os.symlink("/proc/self/comm", os.path.join(d, "tavdata")), "is a kernel file"),
    ]
    failures = []
    for what, make, reason in cases:
        for program in EDITORS:
            tree = Tree(bin_dir)
            try:
                make(tree.root)
                status, err = scripted(tree, program, tree.path("tavdata"))
                line = "%s: %s\n" % (tree.path("tavdata"), reason)
                if status != 1 or not err.endswith(line):
                    failures.append("%s, %s: status %d, %r, want a line ending %r" % (what, program, status, err,
                                                                                        line))
            finally:
                tree.remove()
    assert not failures, "\n".join(failures)


# ---------------------------------------------------------------- a file that goes away

def while_waiting(action, outcome):
    """The settings file in the program's directory; `action(tavro)` runs
    while the program waits for its key."""
    def setup(tree, program):
        tavro = tree.mkdir("tavro")
        write(os.path.join(tavro, "tavdata"), settings_bytes())
        run = in_program_directory(tree, program)
        run.meanwhile = lambda: action(tavro)
        return run, outcome(tavro)
    return setup


def removed(tavro):
    os.unlink(os.path.join(tavro, "tavdata"))


def replaced(tavro):
    write(os.path.join(tavro, "new"), b"another file")
    os.rename(os.path.join(tavro, "new"), os.path.join(tavro, "tavdata"))


def renamed(tavro):
    os.rename(os.path.join(tavro, "tavdata"), os.path.join(tavro, "tavdata.old"))


def renamed_and_copied_back(tavro):
    # mv tavdata tavdata.bak; cp tavdata.bak tavdata
    os.rename(os.path.join(tavro, "tavdata"), os.path.join(tavro, "tavdata.bak"))
    shutil.copy(os.path.join(tavro, "tavdata.bak"), os.path.join(tavro, "tavdata"))


def linked_as_backup_and_copied(tavro):
    # ln tavdata tavdata.bak; rm tavdata; cp tavdata.bak tavdata: the file
    # opened lives on as the backup.
    os.link(os.path.join(tavro, "tavdata"), os.path.join(tavro, "tavdata.bak"))
    os.unlink(os.path.join(tavro, "tavdata"))
    shutil.copy(os.path.join(tavro, "tavdata.bak"), os.path.join(tavro, "tavdata"))


def link_turned_elsewhere(tavro):
    # tavdata is a link; it is pointed at another copy meanwhile.
    shutil.copy(os.path.join(tavro, "settings"), os.path.join(tavro, "copy"))
    os.unlink(os.path.join(tavro, "tavdata"))
    os.symlink("copy", os.path.join(tavro, "tavdata"))


def linked_settings(tree, program):
    # tavdata a link to "settings" beside it, which is written through it.
    tavro = tree.mkdir("tavro")
    write(os.path.join(tavro, "settings"), settings_bytes())
    os.symlink("settings", os.path.join(tavro, "tavdata"))
    run = in_program_directory(tree, program)
    run.meanwhile = lambda: link_turned_elsewhere(tavro)
    return run, Refused(TEXTS.path_file_access_error, "write")


def test_reliability_file_removed_while_waiting(bin_dir):
    # Whatever became of the file opened, the path no longer names it: the
    # save would go where whoever reads the path never looks, or nowhere.
    refused = lambda tavro: Refused(TEXTS.path_file_access_error, "write")  # noqa: E731
    check_table(bin_dir, "file removed while waiting", [
        ("removed", EDITORS, while_waiting(removed, refused)),
        ("replaced by another file renamed over it", EDITORS, while_waiting(replaced, refused)),
        ("renamed within its directory", EDITORS, while_waiting(renamed, refused)),
        ("renamed, and a copy put in its place", EDITORS, while_waiting(renamed_and_copied_back, refused)),
        ("linked as a backup, removed and copied back", EDITORS, while_waiting(linked_as_backup_and_copied, refused)),
        ("a link pointed at another copy", EDITORS, linked_settings),
    ])


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}
