"""The Linux programs as a hostile or careless user meets them from outside:
an interpreter that clears the environment before it runs TAVFRESH again,
standard handles closed at start, and control bytes in the environment
and in the names the interpreter is given, which reach the terminal only
as \\xHH. Every run that could start itself again runs as a user of its
own under a process limit, in a process group of its own that is ended
by its id."""

import os
import re
import shutil
import subprocess

from tav_support import Skip, TEXTS, can_run_unprivileged, read_bytes, run_bounded
from linux_conventions_tests import SET_TABLE, Place, settings
from terminal import Pane

ENV = {"TERM": "vt100", "PATH": "/usr/bin:/bin"}
# Processes that the test's own user may have at once: a few runs deep, far below what
# a chain that starts itself reaches in a moment.
PROCESS_LIMIT = 32


def needs_bound():
    if os.geteuid() != 0 or not can_run_unprivileged() or shutil.which("prlimit") is None:
        raise Skip("needs root to run as a user of its own under prlimit --nproc")


def shared_place(bin_dir):
    """A Place that the test's own user may not write in, with a set table."""
    place = Place(bin_dir, settings())
    os.chmod(place.dir, 0o777)
    os.chmod(place.file, 0o666)
    return place


def script(place, name, body):
    path = os.path.join(place.root, name)
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body)
    os.chmod(path, 0o755)
    return path


# ---------------------------------------------------------------- a run beneath itself

def test_tavfresh_refuses_to_run_beneath_itself_in_a_cleared_environment(bin_dir):
    # The interpreter runs TAVFRESH again with an environment of its own
    # making (env -i, a service manager, sudo's reset), which carries no
    # mark of the TAVFRESH above: the one beneath still finds itself among
    # the processes above it and refuses, so the chain is one run deep
    # however many processes the user may have.
    needs_bound()
    place = shared_place(bin_dir)
    try:
        runs = os.path.join(place.root, "runs")
        again = script(place, "again", 'echo run >> "%s"\nexec env -i COMSPEC="$0" PATH=/usr/bin:/bin "%s/tavfresh"\n'
                       % (runs, place.dir))
        os.chmod(place.root, 0o777)
        r = run_bounded(["./tavfresh"], nproc=PROCESS_LIMIT, timeout=20, cwd=place.dir, env=dict(ENV, COMSPEC=again))
        status, err = r.returncode, r.stderr.decode("latin-1")
        refusal = (r"^tavfresh: started again beneath tavfresh \(process \d+\), through its interpreter: each run would "
                   r"start the next without end; nothing was done\ntavfresh: the interpreter %s ended with status 1, "
                   % re.escape(again))
        assert status == 1, (status, err)
        assert re.search(refusal, err), err
        assert open(runs).read() == "run\n", "the interpreter ran %d times" % open(runs).read().count("run")
        assert read_bytes(place.file)[47:83] == b"100" + SET_TABLE[3:]
    finally:
        place.remove()


def test_tavfresh_shows_control_bytes_of_its_refusal_as_hex(bin_dir):
    # The refusal names the mark and COMSPEC as it found them; whoever set
    # them may have put a terminal's commands in (a clear screen, a title),
    # which reach the terminal only as \xHH.
    place = shared_place(bin_dir)
    try:
        os.symlink("tavfresh", os.path.join(place.dir, "fresh\x1b]0;x\x07"))
        cases = [
            ("the mark", dict(ENV, TAVFRESH_PARENT=b"1\x1b[2J\x9b"),
             "tavfresh: started again beneath tavfresh (process 1\\x1b[2J\\x9b, see TAVFRESH_PARENT), through its "
             "interpreter: each run would start the next without end; nothing was done\n"),
            ("COMSPEC naming itself", dict(ENV, COMSPEC="./fresh\x1b]0;x\x07"),
             "tavfresh: COMSPEC=./fresh\\x1b]0;x\\x07 is tavfresh itself: each run would start the next without "
             "end; nothing was done\n"),
        ]
        failures = []
        for what, env, want in cases:
            status, _, err = place.run(["./tavfresh"], env)
            if (status, err) != (1, want):
                failures.append("%s: status %d, standard error %r, want %r" % (what, status, err, want))
        assert read_bytes(place.file) == settings(), "the refused run wrote the file"
        assert not failures, "\n".join(failures)
    finally:
        place.remove()


def test_the_terminal_line_shows_control_bytes_as_hex(bin_dir):
    # A terminal without cursor addressing ends the editors with one line
    # naming TERM; an entry named with a terminal's commands, and the
    # program started through a link named so, reach the terminal as
    # \xHH, the program as its own name.
    term = b"tav\x1b[2Jx"
    place = Place(bin_dir, settings())
    try:
        source = os.path.join(place.root, "nocup.src")
        with open(source, "w") as f:
            f.write("tav-nocup|a terminal without cursor addressing,\n\tam, cols#80, lines#25, bel=^G, cr=\\r,\n")
        terminfo = os.path.join(place.root, "terminfo")
        subprocess.run(["tic", "-o", terminfo, source], check=True, capture_output=True)
        shutil.copy(os.path.join(terminfo, "t", "tav-nocup"), os.path.join(terminfo.encode(), b"t", term))
        for program in ("tavcolor", "tavrokey"):
            link = program.encode().replace(b"tav", b"tav\x1b]0;x\x07")
            os.symlink(program, os.path.join(place.dir.encode(), link))
            err = os.path.join(place.root, program + ".err")
            run = script(place, program + ".sh", "")
            with open(run, "wb") as f:
                f.write(b"#!/bin/sh\nexec './" + link + b"' 2> '" + err.encode() + b"'\n")
            with Pane([run], env={"TERM": term.decode("latin-1"), "TERMINFO": terminfo}, cwd=place.dir) as pane:
                status = pane.status()
            want = (program + ": the terminal cannot show the program's screen: TERM=tav\\x1b[2Jx cannot move the "
                    "cursor\n")
            got = open(err, encoding="latin-1").read()
            assert (status, got) == (1, want), (program, status, got)
        assert read_bytes(place.file) == settings()
    finally:
        place.remove()


# ---------------------------------------------------------------- a terminal as the settings file

def test_a_terminal_is_no_settings_file(bin_dir):
    # --file /dev/tty (or TAVDATA naming the terminal): reading records
    # from it would wait for lines the user types, or take the editor's
    # keys as the file's bytes, and the save would write onto the screen.
    # The terminal is refused at once, as a FIFO is, and nothing is read
    # from it or written to it; the screens show the error report, whose
    # key ends them.
    # (what, command, environment, whether the screen shows the report)
    cases = [
        ("TAVCOLOR's --print", ["tavcolor", "--print", "--file", "/dev/tty"], {}, False),
        ("TAVROKEY's --set", ["tavrokey", "--set", "A", "--file", "/dev/tty"], {}, False),
        ("TAVROKEY's dialogue through TAVDATA", ["tavrokey"], {"TAVDATA": "/dev/tty"}, True),
        ("TAVCOLOR's editor", ["tavcolor", "--file", "/dev/tty"], {}, True),
    ]
    failures = []
    for what, command, env, screen in cases:
        place = Place(bin_dir, settings())
        try:
            err = os.path.join(place.root, "err")
            run = script(place, "run.sh", "exec ./%s 2> '%s'\n" % (" ".join(command), err))
            with Pane([run], env=env, cwd=place.dir) as pane:
                try:
                    if screen:
                        pane.wait_for(lambda s: any(TEXTS.path_file_access_error in "".join(c.char for c in row)
                                                    for row in s), "the error report", timeout=10)
                        pane.wait_waiting_for_key(pane.program_pid(command[0]), timeout=10)
                        pane.keys("x")
                    status = pane.status(timeout=10)
                except AssertionError:
                    failures.append("%s: still running; screen %r" % (what, pane.capture_text().strip()[:200]))
                    continue
                got = open(err).read()
                want = "%s: /dev/tty: a terminal, which holds no records\n" % command[0]
                if status != 1 or not got.endswith(want):
                    failures.append("%s: status %d, standard error %r" % (what, status, got))
            if read_bytes(place.file) != settings():
                failures.append("%s: the settings file changed" % what)
        finally:
            place.remove()
    assert not failures, "\n".join(failures)


# ---------------------------------------------------------------- a path too long

def test_a_path_too_long_is_named_with_its_reason(bin_dir):
    # --file or TAVDATA longer than the programs keep a path: the run ends
    # as one the system will not take does, its one line naming the file
    # and why, as for every other failure.
    place = Place(bin_dir, settings())
    try:
        long_path = place.dir + "/" + "d/" * 300 + "tavdata"
        cases = [
            ("--print", ["./tavcolor", "--print", "--file", long_path], {}),
            ("--set", ["./tavrokey", "--set", "A"], {"TAVDATA": long_path}),
        ]
        failures = []
        for what, command, env in cases:
            status, out, err = place.run(command, dict(ENV, **env))
            name = command[0][2:]
            want = r"^%s: %s: File name too long\n$" % (name, re.escape(long_path))
            if status != 1 or not re.search(want, err):
                failures.append("%s: status %d, standard error %r" % (what, status, err[:300]))
        assert read_bytes(place.file) == settings()
        assert not failures, "\n".join(failures)
    finally:
        place.remove()


# ---------------------------------------------------------------- closed standard handles

def test_answers_on_a_closed_standard_output_are_failures(bin_dir):
    # "tavcolor --print >&-": the lines go nowhere, so the run failed as
    # --help's does on a closed handle; the handle stands reserved all the
    # same, so the settings file never takes its number or the lines. A
    # closed standard error only loses the line about the failure.
    # (what, command, shell redirection, status, standard error)
    cases = [
        ("--print, output closed", ["./tavcolor", "--print"], ">&-", 1,
         r"^tavcolor: standard output: Bad file descriptor\n$"),
        ("TAVROKEY's --print, output closed", ["./tavrokey", "--print"], ">&-", 1,
         r"^tavrokey: standard output: Bad file descriptor\n$"),
        ("--print, input and both outputs closed", ["./tavcolor", "--print"], "<&- >&- 2>&-", 1, r"^$"),
        ("--help, output closed", ["./tavcolor", "--help"], ">&-", 1,
         r"^tavcolor: standard output: Bad file descriptor\n$"),
        # Nothing to say: the table is set all the same.
        ("--set, output closed", ["./tavcolor", "--set", "bright=1/2"], ">&- 2>&-", 0, r"^$"),
    ]
    failures = []
    for what, command, redirection, status, pattern in cases:
        place = Place(bin_dir, settings())
        try:
            # A key TAVROKEY knows, so that --print has a line to print.
            subprocess.run(["./tavrokey", "--set", "A"], cwd=place.dir, env=ENV, check=True, timeout=30)
            before = read_bytes(place.file)
            r = subprocess.run(["sh", "-c", "exec %s %s" % (" ".join(command), redirection)], cwd=place.dir, env=ENV,
                               stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
            err = r.stderr.decode("latin-1")
            if r.returncode != status:
                failures.append("%s: status %d, want %d (%r)" % (what, r.returncode, status, err))
            if not re.search(pattern, err):
                failures.append("%s: standard error %r does not match %r" % (what, err, pattern))
            data = read_bytes(place.file)
            want = before
            if command[1] == "--set":  # Bright 1 on 2, and its attribute byte 33
                want = want[:47] + b"001002" + want[53:71] + b"033" + want[74:]
            if data != want:
                failures.append("%s: the file became %r" % (what, data))
        finally:
            place.remove()
    assert not failures, "\n".join(failures)


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}
