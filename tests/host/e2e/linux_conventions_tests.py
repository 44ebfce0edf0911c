"""The Linux programs as Linux programs: TAVFRESH's exit status and its one
line on standard error for every reset that was not carried out, --help,
-h, --version and unknown options, the line after the error report, and
the colour codes sent on each kind of terminal."""

import os
import pty
import re
import select
import shutil
import subprocess
import tempfile
import time

from tav_support import Skip, MONO_DEFAULTS, TEXTS, as_unprivileged, can_run_unprivileged, read_bytes, report_text
from probe_tests import check_page, probe_pane
from program_tests import Setup
from terminal import Pane, waits_for_key, wait_until, whole_file

PROGRAMS = ("tavcolor", "tavrokey", "tavfresh")
SET_TABLE = b"004002004002004002004002036036036036"


def settings(table=SET_TABLE):
    data = bytearray((i * 7 + 3) % 256 for i in range(120))
    data[47:83] = table
    return bytes(data)


class Place:
    """TAVRO's directory in a scratch folder, with the three programs and
    tavcom, the interpreter that ships with them."""

    def __init__(self, bin_dir, data=None):
        self.root = tempfile.mkdtemp(prefix="tav-linux-")
        os.chmod(self.root, 0o755)
        self.dir = os.path.join(self.root, "tavro")
        os.mkdir(self.dir)
        for p in PROGRAMS + ("tavcom",):
            shutil.copy(os.path.join(bin_dir, p), os.path.join(self.dir, p))
        self.file = os.path.join(self.dir, "tavdata")
        if data is not None:
            with open(self.file, "wb") as f:
                f.write(data)

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def run(self, command, env, stdin=b""):
        r = subprocess.run(command, cwd=self.dir, env=env, input=stdin, capture_output=True, timeout=30)
        return r.returncode, r.stdout.decode("latin-1"), r.stderr.decode("latin-1")


# ---------------------------------------------------------------- TAVFRESH

def test_tavfresh_tells_what_was_not_done(bin_dir):
    # (what, COMSPEC or None, read-only file, status, table afterwards, the
    # pattern of standard error)
    marker = b"100" + SET_TABLE[3:]
    long_comspec = "/" + "x" * 127
    cases = [
        # vt100 has no colours: the monochrome defaults.
        ("the shipped tavcom", "{dir}/tavcom", False, 0, MONO_DEFAULTS, r"^$"),
        ("no COMSPEC", None, False, 1, marker,
         r"^tavfresh: COMSPEC is not set \(COMSPEC={dir}/tavcom runs it\), so TAVCOLOR did not run; the reset "
         r"marker is written into {dir}/tavdata, and TAVCOLOR writes the default colours the next time it starts"),
        ("a missing interpreter", "/nonexistent", False, 1, marker,
         r"^tavfresh: the interpreter /nonexistent could not be started \(No such file or directory\), so TAVCOLOR "
         r"did not run; the reset marker is written into {dir}/tavdata"),
        ("COMSPEC of 128 characters", long_comspec, False, 1, marker,
         r"^tavfresh: COMSPEC is 128 characters or longer \(127 at most\), so TAVCOLOR did not run"),
        ("COMSPEC of 127 characters", long_comspec[:127], False, 1, marker,
         r"^tavfresh: the interpreter /x+ could not be started \(No such file or directory\)"),
        # A shell is started, complains of "/C" itself and ends with a
        # status other than 0: TAVCOLOR did not run.
        ("a shell as COMSPEC", "/bin/sh", False, 1, marker,
         r"^(?!tavfresh).*/C.*\ntavfresh: the interpreter /bin/sh ended with status [1-9][0-9]*, so TAVCOLOR did not "
         r"run or failed; the reset marker is written into {dir}/tavdata"),
        ("a read-only tavdata", "{dir}/tavcom", True, 1, SET_TABLE,
         r"^tavfresh: the reset marker could not be written into {dir}/tavdata \(Permission denied\); the interpreter "
         r"ran, but the colours were not reset\n$"),
        ("a read-only tavdata and no COMSPEC", None, True, 1, SET_TABLE,
         r"^tavfresh: the reset marker could not be written into {dir}/tavdata \(Permission denied\), and COMSPEC "
         r"is not set .*: nothing was reset\n$"),
    ]
    failures = []
    for what, comspec, read_only, status, table, pattern in cases:
        if read_only and not can_run_unprivileged():
            print("skipped: %s (no unprivileged user)" % what)
            continue
        place = Place(bin_dir, settings())
        try:
            env = {"TERM": "vt100", "PATH": "/usr/bin:/bin"}
            if comspec is not None:
                env["COMSPEC"] = comspec.format(dir=place.dir)
            command = ["./tavfresh"]
            if read_only:
                os.chmod(place.file, 0o444)
                os.chmod(place.dir, 0o777)
                command = as_unprivileged(command)
            got, _, err = place.run(command, env)
            after = read_bytes(place.file)
            want_err = pattern.format(dir=re.escape(place.dir))
            if got != status:
                failures.append("%s: status %d, want %d (%r)" % (what, got, status, err))
            if after[47:83] != table:
                failures.append("%s: records 48-83 %r, want %r" % (what, after[47:83], table))
            if not re.search(want_err, err):
                failures.append("%s: standard error %r does not match %r" % (what, err, want_err))
            if err.count("tavfresh:") > 1 or (err.startswith("tavfresh:") and err.count("\n") != 1):
                failures.append("%s: more than one line %r" % (what, err))
        finally:
            place.remove()
    assert not failures, "\n".join(failures)


# ---------------------------------------------------------------- options

def test_tavcolor_options_leave_the_terminal_and_the_files_alone(bin_dir):
    place = Place(bin_dir)
    try:
        failures = []
        for program in PROGRAMS:
            # The GNU conventions: --help and --version wherever they stand
            # before "--", which ends the options; an unknown option or an
            # operand is one line and where help is, status 2.
            for option, status, stream, pattern in (
                    ("--help", 0, "out",
                     r"^Usage: {p} .*\n{p} [a-z].*\.\nSettings file: {tavdata}\n(Interpreter: .*\n)?Manual: "),
                    ("-h", 0, "out", r"^Usage: {p} \[--file PATH\]\n"),
                    ("--version", 0, "out", r"^{p} \(TAVRO's configuration tools\) \d+\.\d+\.\d+\n$"),
                    ("foo --help", 0, "out", r"^Usage: {p} "),
                    ("--file x -x --version", 0, "out", r"^{p} \(TAVRO's"),
                    ("-x", 2, "err", r"^{p}: unknown option \"-x\"\nTry '{p} --help' for more information\.\n$"),
                    ("foo", 2, "err", r"^{p}: unexpected operand \"foo\"\nTry '{p} --help' for more information\.\n$"),
                    ("-- --help", 2, "err", r"^{p}: unexpected operand \"--help\"\nTry '{p} --help'"),
                    ("--file -- -h", 0, "out", r"^Usage: {p} ")):
                script = ("stty -g > before; ./%s %s > out 2> err; echo $? > status; stty -g > after"
                          % (program, option))
                # A tmux server of its own for each run, in a folder of its own.
                workdir = tempfile.mkdtemp(dir=place.root)
                with Pane(["sh", "-c", script + "; sleep 5"], cwd=place.dir, workdir=workdir):
                    # "after" is written last; its newline ends it.
                    wait_until(lambda: whole_file(os.path.join(place.dir, "after")) is not None,
                               "the script's end")
                    files = {n: open(os.path.join(place.dir, n)).read() for n in ("before", "after", "status",
                                                                                "out", "err")}
                tavdata = re.escape(place.file)
                want = pattern.format(p=program, tavdata=tavdata)
                other = "err" if stream == "out" else "out"
                what = "%s %s" % (program, option)
                if files["status"].strip() != str(status):
                    failures.append("%s: status %s" % (what, files["status"].strip()))
                if not re.search(want, files[stream], re.S):
                    failures.append("%s: %r does not match %r" % (what, files[stream], want))
                if files[other]:
                    failures.append("%s: standard %s holds %r" % (what, other, files[other]))
                if files["before"] != files["after"]:
                    failures.append("%s: the terminal's modes changed" % what)
                if os.path.exists(place.file):
                    failures.append("%s: created %s" % (what, place.file))
                if os.path.exists(os.path.join(place.dir, "x")):
                    failures.append("%s: created its --file" % what)
                for n in ("before", "after", "status", "out", "err"):
                    os.remove(os.path.join(place.dir, n))
        assert not failures, "\n".join(failures)
    finally:
        place.remove()


def test_tavcolor_help_names_the_manual_as_installed(bin_dir):
    # Where man finds the page (share/man/man1 beside the program's bin
    # directory, or a directory of MANPATH, whose empty entry stands for
    # man's own list): "man NAME"; in an unpacked archive (man1/ beside the
    # programs) the page's path; else how to read it where make install
    # put it, or show man where that is. tavcom as the programs.
    root = tempfile.mkdtemp(prefix="tav-man-")
    elsewhere = "Manual: not where man looks; the archive has it in man1/ and make install\n"
    try:
        failures = []
        for layout, page, env, want in (
                ("bin", "share/man/man1/{p}.1", {}, "Manual: man {p}\n"),
                ("bin", "share/man/man1/{p}.1.gz", {}, "Manual: man {p}\n"),
                ("tavro", "pages/man1/{p}.1", {"MANPATH": "{root}/pages"}, "Manual: man {p}\n"),
                ("tavro", "pages/man1/{p}.1", {"MANPATH": "::{root}/pages:"}, "Manual: man {p}\n"),
                ("tavro", "tavro/man1/{p}.1", {}, "Manual: man {root}/tavro/man1/{p}.1\n"),
                ("tavro", None, {}, elsewhere + "        in PREFIX/share/man/man1. Read it with\n"
                 "        man -l PREFIX/share/man/man1/{p}.1, or add PREFIX/share/man to\n"
                 "        MANPATH: export MANPATH=PREFIX/share/man:\n"),
                ("bin", "share/man/man1/{p}.1", {"MANPATH": "{root}/elsewhere"}, elsewhere)):
            for program in PROGRAMS + ("tavcom",):
                shutil.rmtree(root)
                os.makedirs(os.path.join(root, layout))
                shutil.copy(os.path.join(bin_dir, program), os.path.join(root, layout, program))
                if page is not None:
                    path = os.path.join(root, page.format(p=program))
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    open(path, "w").close()
                environment = {"PATH": "/usr/bin:/bin", "TERM": "vt100"}
                environment.update({k: v.format(root=root) for k, v in env.items()})
                r = subprocess.run([os.path.join(root, layout, program), "--help"], env=environment,
                                   capture_output=True, text=True, timeout=30)
                line = want.format(p=program, root=root)
                if r.returncode != 0 or "\n" + line not in r.stdout:
                    failures.append("%s in %s with %s: %r, want %r" % (program, page, env, r.stdout, line))
        assert not failures, "\n".join(failures)
    finally:
        shutil.rmtree(root, ignore_errors=True)


def test_tavfresh_help_fits_80_columns_and_names_the_interpreter(bin_dir):
    # Every line of each --help within 80 columns, but for the lines that
    # name a path (as long as the path is); TAVFRESH's names COMSPEC and
    # the tavcom beside it, the one thing it needs.
    place = Place(bin_dir)
    try:
        failures = []
        for program in PROGRAMS + ("tavcom",):
            r = subprocess.run(["./" + program, "--help"], cwd=place.dir, env={"PATH": "/usr/bin:/bin"},
                               capture_output=True, text=True, timeout=30)
            long = [line for line in r.stdout.splitlines() if len(line) > 80 and place.root not in line]
            if r.returncode != 0 or long:
                failures.append("%s --help: status %d, lines over 80 columns %r" % (program, r.returncode, long))
        r = subprocess.run(["./tavfresh", "--help"], cwd=place.dir, env={"PATH": "/usr/bin:/bin"},
                           capture_output=True, text=True, timeout=30)
        want = ("\nInterpreter: COMSPEC names the one that runs TAVCOLOR; tavcom comes with the\n"
                "             programs: COMSPEC=%s/tavcom\n" % place.dir)
        if want not in r.stdout:
            failures.append("tavfresh --help %r lacks %r" % (r.stdout, want))
        assert not failures, "\n".join(failures)
    finally:
        place.remove()


# ---------------------------------------------------------------- --file for the programs themselves

def test_tavcolor_and_tavrokey_open_their_screen_on_the_file_given(bin_dir):
    # One copy of the programs serves a settings file anywhere, such as a
    # DOSBox drive's TAVRO/TAVDATA: --file or TAVDATA names it, and nothing
    # is made beside the programs.
    place = Place(bin_dir)
    try:
        drive = os.path.join(place.root, "drive", "TAVRO")
        os.makedirs(drive)
        data = settings(b"014001007001015001000003030023048023")
        data = data[:18] + b"\x68F1  " + data[23:]
        for program, how, keys, screen, change in (
                ("tavcolor", "--file", ["F2", "3", "e", "Escape"], (2, TEXTS.instructions_title),
                 {47: b"014001004002015001000003030036048036"}),
                ("tavcolor", "TAVDATA", ["Escape"], (2, TEXTS.instructions_title), {}),
                ("tavrokey", "--file=", ["q"], (3, TEXTS.current_key + "F1>"), {18: b"\x10Q   "}),
                ("tavrokey", "TAVDATA", ["F10"], (3, TEXTS.current_key + "F1>"), {18: b"\x71F10 "})):
            path = os.path.join(drive, "TAVDATA")
            with open(path, "wb") as f:
                f.write(data)
            command, env = ["./" + program], {"TERM": "xterm-256color"}
            if how == "--file":
                command += ["--file", path]
            elif how == "--file=":
                command += ["--file=" + path]
            else:
                env[how] = path
            with Pane(command, env=env, cwd=place.dir, workdir=tempfile.mkdtemp(dir=place.root)) as pane:
                pane.wait_for_text(*screen)
                pane.wait_waiting_for_key(pane.program_pid(program))
                pane.keys(*keys)
                assert pane.status() == 0, (program, how)
            want = bytearray(data)
            for offset, new in change.items():
                want[offset:offset + len(new)] = new
            after = read_bytes(path)
            assert after[:83] == bytes(want)[:83] and after[83:] == data[83:], (program, how, after)
            assert sorted(os.listdir(place.dir)) == sorted(PROGRAMS + ("tavcom",)), os.listdir(place.dir)
    finally:
        place.remove()


def test_tavfresh_resets_the_file_given_through_its_tavcolor(bin_dir):
    # The marker goes into --file's file, and the TAVCOLOR that the
    # interpreter runs (with DOS's own command tail, " /C tavcolor") takes
    # the same file from TAVDATA: the defaults land there, and no other
    # directory gets a tavdata.
    place = Place(bin_dir)
    try:
        drive = os.path.join(place.root, "drive")
        os.mkdir(drive)
        path = os.path.join(drive, "TAVDATA")
        with open(path, "wb") as f:
            f.write(settings())
        env = {"TERM": "vt100", "PATH": place.dir + ":/usr/bin:/bin", "COMSPEC": place.dir + "/tavcom"}
        r = subprocess.run([os.path.join(place.dir, "tavfresh"), "--file", path], cwd=place.root, env=env,
                           capture_output=True, timeout=30)
        assert (r.returncode, r.stderr) == (0, b""), r
        assert read_bytes(path) == settings(MONO_DEFAULTS)
        assert sorted(os.listdir(place.root)) == ["drive", "tavro"] and os.listdir(drive) == ["TAVDATA"]
        assert "tavdata" not in os.listdir(place.dir)
        # Without an interpreter the line names the file given.
        del env["COMSPEC"]
        with open(path, "wb") as f:
            f.write(settings())
        r = subprocess.run([os.path.join(place.dir, "tavfresh"), "--file", path], cwd=place.root, env=env,
                           capture_output=True, timeout=30)
        assert r.returncode == 1 and ("the reset marker is written into %s, and TAVCOLOR writes the default colours "
                                      "the next time it opens that file" % path).encode() in r.stderr, r
        assert read_bytes(path)[47:50] == b"100"
    finally:
        place.remove()


# ---------------------------------------------------------------- the report's line

def test_tavcolor_report_is_followed_by_the_file_and_the_reason(bin_dir):
    if not can_run_unprivileged():
        raise Skip("no unprivileged user")
    failures = []
    for program, keys in (("tavcolor", b"\x1b"), ("tavrokey", b"q")):
        place = Place(bin_dir, settings())
        try:
            os.chmod(place.file, 0o444)
            status, out, err = place.run(as_unprivileged(["./" + program]), {"TERM": "vt100", "PATH": "/usr/bin:/bin"},
                                         stdin=keys)
            if status != 1:
                failures.append("%s: status %d" % (program, status))
            if report_text(TEXTS.path_file_access_error, program.upper()) not in out:
                failures.append("%s: the report %r" % (program, out))
            if err != "%s: %s: Permission denied\n" % (program, place.file):
                failures.append("%s: standard error %r" % (program, err))
        finally:
            place.remove()
    assert not failures, "\n".join(failures)


def test_tavcolor_report_leaves_clean_rows_for_what_follows(bin_dir):
    # In a terminal, after the report and its key: the rows from the
    # cursor down are cleared, so the line on standard error and the
    # shell's next output stand on rows of their own, not over the screen
    # the program left (TAVCOLOR's palette below its report's last line,
    # the request for a key).
    if not can_run_unprivileged():
        print("skipped: no unprivileged user")
        return
    failures = []
    for program, keys in (("tavcolor", ["F1", "2", "b", "Escape"]), ("tavrokey", ["q"])):
        place = Place(bin_dir, settings())
        try:
            os.chmod(place.file, 0o444)
            script = "%s ./%s; echo rc=$?" % (" ".join(as_unprivileged([])), program)
            with Pane(["sh", "-c", script], cwd=place.dir, workdir=tempfile.mkdtemp(dir=place.root)) as pane:
                pane.wait_waiting_for_key(pane.program_pid(program))
                pane.keys(*keys)
                report = report_text(TEXTS.path_file_access_error, program.upper())
                pane.wait_for(lambda s: any(report in "".join(c.char for c in row) for row in s), "the report")
                pane.wait_waiting_for_key(pane.program_pid(program))
                pane.keys("x")
                screen = pane.wait_for(lambda s: any("".join(c.char for c in row).strip() == "rc=1" for row in s),
                                       "the shell's line")
                rows = ["".join(c.char for c in row).rstrip() for row in screen]
                at = next(i for i, r in enumerate(rows) if r.startswith(TEXTS.hit_any_key))
                # Each line as the 80 columns of the pane wrap it.
                lines = ["%s: %s: Permission denied" % (program, place.file), "rc=1"]
                want = [line[i:i + 80] for line in lines for i in range(0, len(line), 80)]
                if rows[at + 1:at + 1 + len(want)] != want or any(rows[at + 1 + len(want):]):
                    failures.append("%s: the rows below the report: %r" % (program, rows[at:]))
        finally:
            place.remove()
    assert not failures, "\n".join(failures)


# ---------------------------------------------------------------- colours

def codes_sent(bin_dir, place, env):
    """Every SGR parameter list that TAVCOLOR sends for its first screen."""
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(place.dir)
        os.execve("./tavcolor", ["./tavcolor"], env)
    data = b""
    deadline = time.time() + 10
    while time.time() < deadline and TEXTS.highlighted_text.encode() not in data:
        ready, _, _ = select.select([fd], [], [], 0.2)
        if ready:
            try:
                data += os.read(fd, 65536)
            except OSError:
                break
    wait_until(lambda: waits_for_key(pid), "TAVCOLOR to wait for a key")
    os.write(fd, b"\x1b")
    deadline = time.time() + 5
    while time.time() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.2)
        if not ready:
            continue
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        data += chunk
    os.waitpid(pid, 0)
    os.close(fd)
    return re.findall(rb"\x1b\[([0-9;]*)m", data)


PC_RGB = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
          0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
IN_256 = [16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231]
ANSI = [0, 4, 2, 6, 1, 5, 3, 7]


def foreground_codes(kind, c):
    if kind == "palette256":
        return ["38;5;%d" % IN_256[c]]
    if kind == "truecolor":
        return ["38;2;%d;%d;%d" % (PC_RGB[c] >> 16, PC_RGB[c] >> 8 & 255, PC_RGB[c] & 255)]
    if kind == "ansi8":
        return ["%d" % (30 + ANSI[c & 7])]
    return ["%d" % ((90 if c >= 8 else 30) + ANSI[c & 7])]


def test_sixteen_colour_page_kept_by_tav_palette(bin_dir):
    # The terminal's own sixteen colours on a 256-colour terminal, cell by
    # cell as the probe draws every attribute byte.
    with probe_pane(bin_dir, env={"TAV_PALETTE": "terminal"}) as pane:
        check_page(pane, "16")


def test_tavcolor_colour_codes_on_each_kind_of_terminal(bin_dir):
    # The palette grid shows every foreground: each must come with its code.
    kinds = [
        ("xterm-256color", {}, "palette256"),
        ("screen-256color", {}, "palette256"),
        ("xterm-256color", {"COLORTERM": "truecolor"}, "truecolor"),
        ("xterm-256color", {"TAV_PALETTE": "terminal"}, "ansi16"),
        ("xterm-256color", {"COLORTERM": "truecolor", "TAV_PALETTE": "terminal"}, "ansi16"),
        ("rxvt-unicode", {}, "ansi16"),  # 88 colours: the terminal's own sixteen
        ("tmux-256color", {}, "palette256"),
        ("xterm", {}, "ansi8"),  # eight colours: the bright ones in bold
    ]
    failures = []
    for term, extra, kind in kinds:
        place = Place(bin_dir, settings())
        try:
            env = {"TERM": term, "LANG": "C.UTF-8", "PATH": "/usr/bin:/bin"}
            env.update(extra)
            sent = [p.decode() for p in codes_sent(bin_dir, place, env)]
            what = "%s %s" % (term, extra)
            for c in range(16):
                for code in foreground_codes(kind, c):
                    if not any(re.search(r"(^|;)%s(;|$)" % re.escape(code), p) for p in sent):
                        failures.append("%s: colour %d without %s" % (what, c, code))
            for p in sent:
                if kind != "palette256" and re.search(r"(^|;)[34]8;5;", p):
                    failures.append("%s: a 256-colour code %s" % (what, p))
                if kind != "truecolor" and re.search(r"(^|;)[34]8;2;", p):
                    failures.append("%s: a 24-bit code %s" % (what, p))
        finally:
            place.remove()
    assert not failures, "\n".join(sorted(set(failures)))


# ---------------------------------------------------------------- a new file is said

# Each way a program makes a tavdata: (what, the command under the tree,
# the folder it is started in, the file it makes, what the line says it
# holds). The programs lie in real/; bin/ holds links to them, as one on
# PATH would (~/bin/tavcolor).
MADE_FILES = [
    ("tavcolor --set by a link", ["bin/tavcolor", "--set", "bright=red/blue"], ".", "bin/tavdata",
     "with the colours %s 4 (red) on 1 (blue) and the display's default colours for the rest" % TEXTS.bright_text),
    ("tavcolor --defaults", ["real/tavcolor", "--defaults"], ".", "real/tavdata",
     "with the display's default colours"),
    ("tavcolor --defaults=mono", ["real/tavcolor", "--defaults=mono"], ".", "real/tavdata",
     "with the default colours of a monochrome display"),
    ("tavrokey --set by a link", ["bin/tavrokey", "--set", "F2"], ".", "bin/tavdata", "with the trigger key F2"),
    ("tavfresh from another folder", ["../real/tavfresh"], "other", "other/tavdata",
     "with the reset marker, for TAVCOLOR to write the default colours"),
]


def test_a_made_file_is_said(bin_dir):
    # Whenever a program makes a tavdata it says so in one line on standard
    # error, the file and what it holds; the file it opens stays the one it
    # opened before.
    failures = []
    for what, command, cwd, made, holds in MADE_FILES:
        root = tempfile.mkdtemp(prefix="tav-made-")
        try:
            for d in ("real", "bin", "other"):
                os.mkdir(os.path.join(root, d))
            for p in ("tavcolor", "tavrokey", "tavfresh", "tavcom"):
                shutil.copy(os.path.join(bin_dir, p), os.path.join(root, "real"))
                os.symlink(os.path.join("..", "real", p), os.path.join(root, "bin", p))
            # TAVFRESH's TAVCOLOR finds its own tavdata beside it.
            if made == "other/tavdata":
                with open(os.path.join(root, "real", "tavdata"), "wb") as f:
                    f.write(settings())
            env = {"PATH": os.path.join(root, "real") + ":/usr/bin:/bin", "TERM": "xterm", "LANG": "C.UTF-8",
                   "COMSPEC": os.path.join(root, "real", "tavcom")}
            r = subprocess.run([os.path.join(root, cwd, command[0])] + command[1:], cwd=os.path.join(root, cwd), env=env,
                               stdin=subprocess.DEVNULL, capture_output=True, timeout=30, start_new_session=True)
            want = "%s: made %s %s\n" % (os.path.basename(command[0]), os.path.join(root, made), holds)
            if r.returncode != 0 or r.stderr.decode(errors="replace") != want:
                failures.append("%s: status %d, %r, want %r" % (what, r.returncode, r.stderr, want))
        finally:
            shutil.rmtree(root, ignore_errors=True)
    assert not failures, "\n".join(failures)


def test_tavcolor_editor_says_the_file_it_made(bin_dir):
    # The editor on a new file: its line comes once the terminal is given
    # back, after the screen.
    setup = Setup(bin_dir)
    err = os.path.join(setup.root, "err")
    with setup.pane(["sh", "-c", './tavcolor 2> "%s"' % err]) as pane:
        pane.wait_for_text(9, TEXTS.restore_line)
        pane.keys("Escape")
        assert pane.status() == 0
        assert pane.terminal_restored()
    with open(err) as f:
        message = f.read()
    assert message == "tavcolor: made %s with the display's default colours\n" % setup.file, message


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}
