"""TAVFRESH and its command interpreter on Linux, from outside with the real
programs: every variable of a large environment seen, the interpreter's
exit status taken, a run beneath itself refused at once (run as a user of its own
under a process limit, its process group ended by id), the shipped
interpreter's own answers, and the line for a directory that is gone."""

import os
import re
import shutil
import signal
import subprocess
import time

from tav_support import Skip, MONO_DEFAULTS, TEXTS, as_unprivileged, can_run_unprivileged, read_bytes, report_text
from linux_conventions_tests import SET_TABLE, Place, settings

ENV = {"TERM": "vt100", "PATH": "/usr/bin:/bin"}


def environment(place, comspec, **extra):
    env = dict(ENV)
    if comspec is not None:
        env["COMSPEC"] = comspec.format(dir=place.dir)
    env.update(extra)
    return env


# ---------------------------------------------------------------- the shipped interpreter

def test_tavfresh_interpreter_answers_help_and_version(bin_dir):
    tavcom = os.path.join(bin_dir, "tavcom")
    # (arguments, status, standard output's pattern, standard error's)
    cases = [
        # No page is installed for the tavcom of the build tree: --help
        # says so rather than "man tavcom".
        (["--help"], 0, r"^Usage: tavcom /C PROGRAM \[ARGUMENTS\]\n.*\nManual: not where man looks;", r"^$"),
        (["-h", "x"], 0, r"^Usage: tavcom /C PROGRAM", r"^$"),
        (["--version"], 0, r"^tavcom \(TAVRO's configuration tools\) \d+\.\d+\.\d+\n$", r"^$"),
        # Anything else before /C: one line on what was wrong, and where
        # help is.
        ([], 2, r"^$", r"^tavcom: /C PROGRAM is missing\nTry 'tavcom --help' for more information\.\n$"),
        (["-x", "/C"], 2, r"^$", r"^tavcom: unknown option \"-x\"\nTry 'tavcom --help' for more information\.\n$"),
        (["tool"], 2, r"^$", r"^tavcom: unexpected operand \"tool\": the words to run follow /C\nTry 'tavcom --help'"),
        # After /C every word is the program's, an option too.
        (["/C", "--help"], 1, r"^$", r"^tavcom: --help: Bad command or file name\n$"),
        (["/c", "sh", "-c", "echo ran"], 0, r"^ran\n$", r"^$"),
    ]
    failures = []
    for arguments, status, out_pattern, err_pattern in cases:
        r = subprocess.run([tavcom] + arguments, env=ENV, capture_output=True, text=True, timeout=10)
        if r.returncode != status:
            failures.append("%s: status %d, want %d" % (arguments, r.returncode, status))
        if not re.search(out_pattern, r.stdout, re.S):
            failures.append("%s: standard output %r does not match %r" % (arguments, r.stdout, out_pattern))
        if not re.search(err_pattern, r.stderr, re.S):
            failures.append("%s: standard error %r does not match %r" % (arguments, r.stderr, err_pattern))
    # No shell's builtin stands in its way, as one does for "command".
    for shell in ("/bin/sh", "/bin/bash"):
        if not os.path.exists(shell):
            continue
        r = subprocess.run([shell, "-c", "tavcom --version"], env={"PATH": bin_dir}, capture_output=True, text=True,
                           timeout=10)
        if not r.stdout.startswith("tavcom (TAVRO's configuration tools) "):
            failures.append("%s runs something else for tavcom: %r %r" % (shell, r.stdout, r.stderr))
    assert not failures, "\n".join(failures)


# ---------------------------------------------------------------- a large environment

def test_tavfresh_sees_comspec_behind_a_large_environment(bin_dir):
    # 5,000 variables of 24 bytes before COMSPEC: some 120 KB, past DOS's
    # 32 KiB and past what 16-bit offsets reach.
    place = Place(bin_dir, settings())
    try:
        env = {"V%04d" % i: "x" * 18 for i in range(5000)}
        env.update(environment(place, "{dir}/tavcom"))
        got, _, err = place.run(["./tavfresh"], env)
        assert (got, err) == (0, ""), "status %d, standard error %r" % (got, err)
        assert read_bytes(place.file)[47:83] == MONO_DEFAULTS
    finally:
        place.remove()


# ---------------------------------------------------------------- the interpreter's status

def script(place, name, body):
    path = os.path.join(place.root, name)
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body)
    os.chmod(path, 0o755)
    return path


def test_tavfresh_takes_the_interpreters_exit_status(bin_dir):
    # (what, COMSPEC, whether tavcolor lies in the directory, status, the
    # pattern of standard error)
    marker = b"100" + SET_TABLE[3:]
    cases = [
        ("tavcom without tavcolor", "{dir}/tavcom", False, 1,
         r"^tavcom: tavcolor: Bad command or file name\ntavfresh: the interpreter {dir}/tavcom ended with status 1, "
         r"so TAVCOLOR did not run or failed; the reset marker is written into {dir}/tavdata, and TAVCOLOR writes "
         r"the default colours the next time it starts from that directory\n$"),
        ("an interpreter that ends with 3", "{root}/three", True, 1,
         r"^tavfresh: the interpreter {root}/three ended with status 3, so TAVCOLOR did not run or failed;"),
        ("an interpreter killed by a signal", "{root}/killed", True, 1,
         r"^tavfresh: the interpreter {root}/killed was ended by signal 9 \([^)]+\), so TAVCOLOR did not run or "
         r"failed;"),
        ("an interpreter that ends with 0 without running tavcolor", "{root}/zero", True, 0, r"^$"),
    ]
    failures = []
    for what, comspec, with_tavcolor, status, pattern in cases:
        place = Place(bin_dir, settings())
        try:
            script(place, "three", "exit 3\n")
            script(place, "killed", "kill -9 $$\n")
            script(place, "zero", "exit 0\n")
            if not with_tavcolor:
                os.remove(os.path.join(place.dir, "tavcolor"))
            env = environment(place, comspec.replace("{root}", place.root))
            got, _, err = place.run(["./tavfresh"], env)
            want = pattern.format(dir=re.escape(place.dir), root=re.escape(place.root))
            if got != status:
                failures.append("%s: status %d, want %d (%r)" % (what, got, status, err))
            if not re.search(want, err):
                failures.append("%s: standard error %r does not match %r" % (what, err, want))
            if read_bytes(place.file)[47:83] != marker:
                failures.append("%s: records 48-83 %r" % (what, read_bytes(place.file)[47:83]))
        finally:
            place.remove()
    assert not failures, "\n".join(failures)


# ---------------------------------------------------------------- a run beneath itself

# Processes that the test's own user may have at once: a few runs deep, far below what a
# chain that starts itself reaches in a moment.
PROCESS_LIMIT = 32
REFUSAL = r"tavfresh: {why}: each run would start the next without end; nothing was done\n"


def run_limited(place, env, timeout=20):
    """./tavfresh as the test's own user under PROCESS_LIMIT, in a process group of its
    own that is ended by its id afterwards: (status, standard error, seconds)."""
    command = [shutil.which("prlimit"), "--nproc=%d" % PROCESS_LIMIT] + as_unprivileged(["./tavfresh"])
    began = time.monotonic()
    proc = subprocess.Popen(command, cwd=place.dir, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, start_new_session=True)
    try:
        _, err = proc.communicate(timeout=timeout)
        return proc.returncode, err.decode("latin-1"), time.monotonic() - began
    except subprocess.TimeoutExpired:
        return None, "did not end within %d s" % timeout, timeout
    finally:
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.wait()


def test_tavfresh_refuses_to_run_beneath_itself(bin_dir):
    if os.geteuid() != 0 or not can_run_unprivileged() or shutil.which("prlimit") is None:
        raise Skip("needs root to run as a user of its own under prlimit --nproc")
    # (what, COMSPEC, the interpreter script's body or None, status, the
    # pattern of standard error, whether the marker is written)
    again = 'cd "{root}" && exec "{dir}/tavfresh"\n'
    cases = [
        ("COMSPEC naming TAVFRESH", "{dir}/tavfresh", None, 1,
         "^" + REFUSAL.format(why=r"COMSPEC={dir}/tavfresh is tavfresh itself") + "$", False),
        ("COMSPEC naming a link to it", "{root}/link", None, 1,
         "^" + REFUSAL.format(why=r"COMSPEC={root}/link is tavfresh itself") + "$", False),
        ("COMSPEC naming it by a relative path", "./tavfresh", None, 1,
         "^" + REFUSAL.format(why=r"COMSPEC=\./tavfresh is tavfresh itself") + "$", False),
        # The script runs TAVFRESH elsewhere; that one refuses before it
        # writes anything, and the script passes its status on.
        ("an interpreter that runs TAVFRESH", "{root}/again", again, 1,
         "^" + REFUSAL.format(why=r"started again beneath tavfresh \(process \d+, see TAVFRESH_PARENT\), through "
                                  r"its interpreter") +
         r"tavfresh: the interpreter {root}/again ended with status 1, so TAVCOLOR did not run or failed", True),
    ]
    failures = []
    for what, comspec, body, status, pattern, marked in cases:
        place = Place(bin_dir, settings())
        try:
            os.chmod(place.dir, 0o777)
            os.chmod(place.file, 0o666)
            os.symlink(os.path.join(place.dir, "tavfresh"), os.path.join(place.root, "link"))
            if body is not None:
                script(place, "again", body.format(dir=place.dir, root=place.root))
            env = environment(place, comspec.replace("{root}", place.root))
            got, err, seconds = run_limited(place, env)
            print("%s: ended after %.3f s" % (what, seconds))
            want = pattern.format(dir=re.escape(place.dir), root=re.escape(place.root))
            if got != status:
                failures.append("%s: status %s, want %d (%r)" % (what, got, status, err))
            if not re.search(want, err):
                failures.append("%s: standard error %r does not match %r" % (what, err, want))
            want_table = b"100" + SET_TABLE[3:] if marked else SET_TABLE
            if read_bytes(place.file)[47:83] != want_table:
                failures.append("%s: records 48-83 %r, want %r" % (what, read_bytes(place.file)[47:83], want_table))
            if os.path.exists(os.path.join(place.root, "tavdata")):
                failures.append("%s: the TAVFRESH beneath wrote a marker" % what)
        finally:
            place.remove()
    assert not failures, "\n".join(failures)


# ---------------------------------------------------------------- a directory that is gone

def test_tavfresh_names_a_removed_current_directory(bin_dir):
    # The shell stands in a directory, removes it (and may make another of
    # that name) and starts TAVFRESH there: the line says what became of
    # the directory, never "/tavdata".
    gone = "the reset marker could not be written into tavdata: the current directory has been removed"
    cases = [
        ("removed, PWD naming it", "rmdir ../gone", True, r" \(PWD={root}/gone\); the interpreter ran"),
        ("removed, another of that name made", "rmdir ../gone && mkdir ../gone", True,
         r" \(PWD={root}/gone, now another directory\); the interpreter ran"),
        ("removed, no PWD", "rmdir ../gone && unset PWD", True, r"; the interpreter ran"),
        ("removed, no COMSPEC", "rmdir ../gone", False, r" \(PWD={root}/gone\), and COMSPEC is not set"),
    ]
    failures = []
    for what, removal, with_comspec, rest in cases:
        place = Place(bin_dir)
        try:
            os.mkdir(os.path.join(place.root, "gone"))
            env = environment(place, "{dir}/tavcom" if with_comspec else None)
            shell = 'cd "$0/gone" && %s && exec "$1/tavfresh"' % removal
            r = subprocess.run(["/bin/sh", "-c", shell, place.root, place.dir], env=env, capture_output=True,
                               text=True, timeout=30)
            want = r"(^|\n)tavfresh: " + re.escape(gone) + rest.format(root=re.escape(place.root))
            if r.returncode != 1:
                failures.append("%s: status %d (%r)" % (what, r.returncode, r.stderr))
            if not re.search(want, r.stderr) or "/tavdata" in r.stderr:
                failures.append("%s: standard error %r does not match %r" % (what, r.stderr, want))
        finally:
            place.remove()
    assert not failures, "\n".join(failures)


def test_tavcolor_without_proc_says_its_directory_cannot_be_told(bin_dir):
    unshare, mount = shutil.which("unshare"), shutil.which("mount")
    if os.geteuid() != 0 or unshare is None or mount is None or \
            subprocess.run([unshare, "-m", "true"], capture_output=True).returncode != 0:
        raise Skip("needs root and a private mount namespace to hide /proc")
    with open(os.path.join(bin_dir, "tavcolor"), "rb") as f:
        if b"__asan_init" in f.read():
            raise Skip("a sanitizer build reads its options through /proc")
    failures = []
    for program in ("tavcolor", "tavrokey"):
        place = Place(bin_dir, settings())
        try:
            hide = '"$0" -t tmpfs tmpfs /proc || exit 98; exec "$1"'
            r = subprocess.run([unshare, "-m", "--propagation", "private", "/bin/sh", "-c", hide, mount,
                                "./" + program], cwd=place.dir, env=ENV, stdin=subprocess.DEVNULL,
                               capture_output=True, text=True, timeout=30)
            want = "%s: the program's directory cannot be told without /proc, so its tavdata cannot be found\n" % program
            if r.returncode != 1 or r.stderr != want:
                failures.append("%s: status %d, standard error %r, want %r" % (program, r.returncode, r.stderr, want))
            if report_text(TEXTS.path_not_found, program.upper()) not in r.stdout:
                failures.append("%s: the report %r" % (program, r.stdout))
        finally:
            place.remove()
    assert not failures, "\n".join(failures)


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}
