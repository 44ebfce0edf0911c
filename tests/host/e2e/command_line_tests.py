"""The options of tavcolor and tavrokey, run as a script runs them: no
terminal (a session of their own, standard input empty), answers on
standard output, refusals and failures on standard error.

Every --set and --defaults is held against the interactive program on the
simulated machine (tav_sim_program) with the keys that make the same
change, over a copy of the same settings file: the two files must be the
same byte for byte, the records outside 19-23 and 48-83 included.
"""

import os
import pty
import resource
import shutil
import subprocess
import tempfile
import termios

from tav_support import Skip, COLOR_DEFAULTS, MONO_DEFAULTS, TEXTS, as_unprivileged, can_run_unprivileged, read_bytes

# A terminal type of each display kind: xterm has colours, vt100 none.
TERM_OF = {"color": "xterm", "mono": "vt100"}
MODULES = {"tavcolor": "TAVCOLOR", "tavrokey": "TAVROKEY"}
# Copied beside them into each folder.
PROGRAMS = list(MODULES) + ["tavfresh"]


def settings(table=b"002004006000010005011001066006027006", key=b"\x68F1  ", length=120):
    """A file of `length` bytes, each its own offset times 7, with `table`
    in records 48-83 and `key` in records 19-23 where they fit."""
    data = bytearray((i * 7 + 3) % 256 for i in range(length))
    data[18:23] = key
    data[47:83] = table
    return bytes(data[:length])


def run(command, display="color", stdin=subprocess.DEVNULL, **kw):
    env = dict(os.environ, TERM=TERM_OF[display])
    env.pop("COLORTERM", None)
    return subprocess.run(command, stdin=stdin, capture_output=True, env=env, start_new_session=True,
                          timeout=30, **kw)


class Folder:
    """A scratch folder with the two programs copied in and a tavdata."""

    def __init__(self, bin_dir, contents=None):
        self.path = tempfile.mkdtemp(prefix="tav-cli-")
        os.chmod(self.path, 0o755)
        for program in PROGRAMS:
            shutil.copy(os.path.join(bin_dir, program), self.path)
        self.file = os.path.join(self.path, "tavdata")
        if contents is not None:
            with open(self.file, "wb") as f:
                f.write(contents)

    def program(self, name):
        return os.path.join(self.path, name)

    def bytes(self):
        return read_bytes(self.file)

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


def interactive_on_sim(bin_dir, program, display, contents, scripts):
    """The file after the interactive program's runs on the simulated
    machine, one run per key script."""
    folder = tempfile.mkdtemp(prefix="tav-cli-sim-")
    try:
        path = os.path.join(folder, "tavdata")
        if contents is not None:
            with open(path, "wb") as f:
                f.write(contents)
        r = subprocess.run([os.path.join(bin_dir, "tav_sim_program"), program, display, path] + scripts,
                           capture_output=True, text=True, timeout=60)
        assert r.returncode == 0, "sim %s %r: %d %s" % (program, scripts, r.returncode, r.stderr)
        return read_bytes(path)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def made_line(program, folder):
    """The start of the line that says `program` made the folder's tavdata."""
    return b"%s: made %s with " % (program.encode(), folder.file.encode())


def check_same_as_interactive(bin_dir, program, display, contents, arguments, scripts):
    folder = Folder(bin_dir, contents)
    try:
        r = run([folder.program(program)] + arguments, display)
        said = r.stderr == b"" if contents is not None else (r.stderr.startswith(made_line(program, folder))
                                                              and r.stderr.count(b"\n") == 1)
        assert (r.returncode, r.stdout, said) == (0, b"", True), "%s %r: %r" % (program, arguments, r)
        expected = interactive_on_sim(bin_dir, program, display, contents, scripts)
        assert folder.bytes() == expected, "%s %r on %r:\n %r\n against the keys %r:\n %r" % (
            program, arguments, contents, folder.bytes(), scripts, expected)
    finally:
        folder.remove()


NOT_SET = b"100" + COLOR_DEFAULTS[3:]
DAMAGED = b" 7 ab-5 1.5+3 \0\0\0999012  4" + b"x" * 10
assert len(DAMAGED) == 36

# (display, settings file, arguments, the interactive runs' key scripts)
COLOR_CASES = [
    ("color", settings(), ["--set", "bright=14/1"], ["<F1>2o<Esc>"]),
    ("color", settings(), ["--set", "normal=4/2", "help=light-cyan/black", "highlighted=0/7"],
     ["<F2>3e<F3>1l<F4>8a<Esc>"]),
    ("color", settings(), ["--set", "Highlighted=White/Brown", "BRIGHT=dark_grey/light grey"],
     ["<F4>7p<F1>8i<Esc>"]),
    ("color", settings(), ["--set", "help=15/7", "--set", "normal=0/0"], ["<F3>8p<F2>1a<Esc>"]),
    ("color", settings(), ["--defaults"], ["R<Esc>"]),
    ("mono", settings(), ["--defaults"], ["R<Esc>"]),
    ("mono", settings(), ["--defaults=color"], [], ),  # filled in below: colour defaults on a mono terminal
    ("color", settings(), ["--defaults=mono", "--set", "help=2/3"], []),
    ("color", settings(), ["--defaults=color", "--set", "help=2/3"], ["R<F3>4c<Esc>"]),
    # The reset marker: TAVCOLOR's first run writes the display's defaults
    # and ends; the next one edits them.
    ("color", settings(NOT_SET), ["--set", "bright=1/2"], ["", "<F1>3b<Esc>"]),
    ("mono", settings(NOT_SET), ["--set", "normal=0/7"], ["", "<F2>8a<Esc>"]),
    ("color", settings(b"091" + COLOR_DEFAULTS[3:]), ["--set", "help=5/5"], ["", "<F3>6f<Esc>"]),
    ("color", settings(b"090" + COLOR_DEFAULTS[3:]), ["--set", "help=5/5"], ["<F3>6f<Esc>"]),
    # Damaged fields are written back as the editor reads them.
    ("color", settings(DAMAGED), ["--set", "normal=9/1"], ["<F2>2j<Esc>"]),
    # A missing file, and files that end before the table or inside it.
    ("color", None, ["--set", "bright=3/4"], ["<F1>5d<Esc>"]),
    ("color", settings(length=30), ["--set", "bright=3/4"], ["<F1>5d<Esc>"]),
    ("color", settings(length=60), ["--defaults"], ["R<Esc>"]),
]
COLOR_CASES[6] = ("mono", settings(), ["--defaults=color"], None)
COLOR_CASES[7] = ("color", settings(), ["--defaults=mono", "--set", "help=2/3"], None)
# The defaults of the other display kind come from the editor on that
# display: its R writes them.
OTHER_DISPLAY = {6: ("color", ["R<Esc>"]), 7: ("mono", ["R<F3>4c<Esc>"])}


def test_tavcolor_command_line_set_matches_editor(bin_dir):
    for i, (display, contents, arguments, scripts) in enumerate(COLOR_CASES):
        if scripts is None:
            sim_display, scripts = OTHER_DISPLAY[i]
            folder = Folder(bin_dir, contents)
            try:
                r = run([folder.program("tavcolor")] + arguments, display)
                assert r.returncode == 0, r
                expected = interactive_on_sim(bin_dir, "tavcolor", sim_display, contents, scripts)
                assert folder.bytes() == expected, (arguments, folder.bytes(), expected)
            finally:
                folder.remove()
            continue
        check_same_as_interactive(bin_dir, "tavcolor", display, contents, arguments, scripts)


def test_tavcolor_command_line_defaults_are_the_editors(bin_dir):
    # The fields themselves, as the C++ tests know them.
    for display, option, fields in [("color", "--defaults", COLOR_DEFAULTS), ("mono", "--defaults", MONO_DEFAULTS),
                                    ("mono", "--defaults=color", COLOR_DEFAULTS),
                                    ("color", "--defaults=mono", MONO_DEFAULTS)]:
        folder = Folder(bin_dir, settings())
        try:
            assert run([folder.program("tavcolor"), option], display).returncode == 0
            assert folder.bytes()[47:83] == fields, (display, option, folder.bytes()[47:83])
        finally:
            folder.remove()


def key_names():
    """The 46 keys: the name --set takes, the keys typed in the dialogue."""
    names = [(c, c) for c in "1234567890QWERTYUIOPASDFGHJKLZXCVBNM"]
    names += [("F%d" % n, "<F%d>" % n) for n in range(1, 11)]
    return names


def test_tavrokey_command_line_keys_round_trip(bin_dir):
    names = key_names()
    assert len(names) == 46
    for name, keys in names:
        # Each name as given and in lower case, as the dialogue takes both.
        for given in {name, name.lower()}:
            check_same_as_interactive(bin_dir, "tavrokey", "color", settings(), ["--set", given], [keys])
        # --print gives the name back, and --as-options the word that --set
        # takes: stored into another file, it makes the same bytes 19-23.
        folder, other = Folder(bin_dir, settings()), Folder(bin_dir, settings(key=b"\x71F10 "))
        try:
            run([folder.program("tavrokey"), "--set", name])
            r = run([folder.program("tavrokey"), "--print"])
            assert (r.returncode, r.stdout, r.stderr) == (0, name.encode() + b"\n", b""), (name, r)
            r = run([folder.program("tavrokey"), "--print", "--as-options"])
            assert (r.returncode, r.stdout, r.stderr) == (0, name.encode() + b"\n", b""), (name, r)
            r = run([other.program("tavrokey"), "--set"] + r.stdout.decode().split())
            assert r.returncode == 0 and other.bytes() == folder.bytes(), (name, r)
        finally:
            folder.remove()
            other.remove()
    # A missing file and one that ends before the field are made as the
    # dialogue makes them.
    for contents in [None, settings(length=12)]:
        check_same_as_interactive(bin_dir, "tavrokey", "color", contents, ["--set", "F10"], ["<F10>"])


def color_lines(*colours):
    """--print's lines: each type's name, from Bright text on, and its colours."""
    names = (TEXTS.bright_text, TEXTS.normal_text, TEXTS.help_text, TEXTS.highlighted_text)
    return b"".join(b"%s: %s\n" % (name.encode(), colour) for name, colour in zip(names, colours))


COLOR_LINES = color_lines(b"14 (yellow) on 1 (blue)", b"7 (light grey) on 1 (blue)", b"15 (white) on 1 (blue)",
                          b"0 (black) on 3 (cyan)")


def test_tavcolor_command_line_print(bin_dir):
    # Stored tables: their four lines as the editor shows them, whatever
    # they hold: a damaged value as the low 8 bits of background * 16 +
    # foreground (90 on 16: 5Ah; 432 on 0: B0h, blinking). A byte that is
    # no digit reads as the editor reads it, with a note and status 3.
    black = b"0 (black) on 0 (black)"
    cases = [
        (settings(COLOR_DEFAULTS), COLOR_LINES, 0, b""),
        (settings(b"090016008000" + b"0" * 24), color_lines(b"10 (light green) on 5 (magenta)",
                                                            b"8 (dark grey) on 0 (black)", black, black), 0, b""),
        (settings(b"014001432000" + b"0" * 24), color_lines(b"14 (yellow) on 1 (blue)",
                                                            b"0 (black) on 3 (cyan), blinking", black, black), 0, b""),
        (settings(b"0140014:2 07" + b"0" * 24), color_lines(b"14 (yellow) on 1 (blue)",
                                                            b"4 (red) on 7 (light grey)", black, black), 3,
         b"tavcolor: %s holds a byte that is no digit in its colour table (byte 55 of bytes 48-83); these are "
         b"the colours tavcolor reads from it\n"),
    ]
    for contents, expected, status, note in cases:
        folder = Folder(bin_dir, contents)
        try:
            r = run([folder.program("tavcolor"), "--print"])
            if b"%s" in note:
                note = note % folder.file.encode()
            assert (r.returncode, r.stdout, r.stderr) == (status, expected, note), (contents, r)
            assert folder.bytes() == contents, "--print changed the file"
        finally:
            folder.remove()


def test_tavcolor_command_line_print_as_options_round_trip(bin_dir):
    # --print --as-options gives one line of the words --set takes back:
    # tables that hold every foreground and every background in each type,
    # printed from one file and set into another (its table other), leave
    # the two files the same. A file without a table gives the display's
    # defaults, with status 3, as --print does.
    colors = [(c, (c * 3 + k) % 8) for k in range(4) for c in range(16)]
    failures = []
    for run_number in range(16):
        words = ["%s=%d/%d" % (t, *colors[k * 16 + (run_number + k * 5) % 16])
                 for k, t in enumerate(("bright", "normal", "help", "highlighted"))]
        folder, other = Folder(bin_dir, settings()), Folder(bin_dir, settings(COLOR_DEFAULTS))
        try:
            run([folder.program("tavcolor"), "--set"] + words)
            r = run([folder.program("tavcolor"), "--print", "--as-options"])
            if (r.returncode, r.stdout, r.stderr) != (0, (" ".join(words) + "\n").encode(), b""):
                failures.append("%s: %r" % (words, r))
                continue
            r = run([other.program("tavcolor"), "--set"] + r.stdout.decode().split())
            if r.returncode != 0 or other.bytes()[47:83] != folder.bytes()[47:83]:
                failures.append("%s set back: %r, %r" % (words, r, other.bytes()[47:83]))
        finally:
            folder.remove()
            other.remove()
    folder = Folder(bin_dir, b"")
    try:
        r = run([folder.program("tavcolor"), "--print", "--as-options"])
        if (r.returncode, r.stdout) != (3, b"bright=14/1 normal=7/1 help=15/1 highlighted=0/3\n"):
            failures.append("no table: %r" % r)
    finally:
        folder.remove()
    assert not failures, "\n".join(failures)


# --set bright=1/2 on the display's defaults, and on settings()'s table.
SET_ON_DEFAULTS = b"001002007001015001000003033023048023"
SET_ON_STORED = b"001002006000010005011001033006027006"
# The table of settings() cut after record 60: fields 5-12 read as 0.
SET_ON_CUT = b"001002006000000000000000033006000006"

# (state, contents or None, mode or None (needs a user that modes bind),
#  what --print gives: status, stdout, stderr's first word and a piece of it,
#  the table that --set bright=1/2 writes, or the status when it fails)
FILE_STATES = [
    ("missing", None, None, (1, b"", b"No such file or directory"), SET_ON_DEFAULTS),
    ("empty", b"", None, (3, COLOR_LINES, b"holds no colour table"), SET_ON_DEFAULTS),
    ("short", settings(length=30), None, (3, COLOR_LINES, b"holds no colour table"), SET_ON_DEFAULTS),
    ("never held a digit", settings(b" " * 36), None, (3, COLOR_LINES, b"holds no colour table"), SET_ON_DEFAULTS),
    ("the reset marker", settings(NOT_SET), None, (3, COLOR_LINES, b"first field reads 100"), SET_ON_DEFAULTS),
    ("above 90", settings(b"091" + COLOR_DEFAULTS[3:]), None, (3, COLOR_LINES, b"first field reads 91"),
     SET_ON_DEFAULTS),
    ("stored", settings(), None, (0, color_lines(b"2 (green) on 4 (red)"), None), SET_ON_STORED),
    ("cut inside the table", settings(length=60), None, (0, color_lines(b"2 (green) on 4 (red)"),
                                                          b"ends at byte 60, inside the colour table"), SET_ON_CUT),
    ("unreadable", settings(), 0o000, (1, b"", b"Permission denied"), 1),
    ("write-only", settings(), 0o222, (1, b"", b"Permission denied"), 1),
    ("a directory", "dir", None, (1, b"", b"Is a directory"), 1),
]


def test_tavcolor_command_line_file_states(bin_dir):
    # Each state of the file under --print, --set and --defaults: status,
    # standard output, standard error's first word, the file afterwards.
    # --print creates nothing and writes nothing; --set and --defaults
    # change records 48-83 only, or fail and change nothing.
    failures = []
    unprivileged = can_run_unprivileged()
    for state, contents, mode, printed, set_table in FILE_STATES:
        if mode is not None and not unprivileged:
            print("skipped: %s (no user that file modes bind)" % state)
            continue
        for arguments in (["--print"], ["--set", "bright=1/2"], ["--defaults"]):
            folder = Folder(bin_dir, None if contents == "dir" else contents)
            try:
                if contents == "dir":
                    os.mkdir(folder.file)
                if mode is not None:
                    os.chmod(folder.file, mode)
                command = [folder.program("tavcolor")] + arguments
                r = run(as_unprivileged(command) if mode is not None else command)
                if mode is not None:
                    os.chmod(folder.file, 0o644)
                after = folder.bytes() if contents != "dir" else "dir"
                what = "%s, %s" % (state, " ".join(arguments))
                if arguments == ["--print"]:
                    # Four lines whenever there are any: a script reads them alike.
                    status, out, piece = printed
                    lines = r.stdout.count(b"\n")
                    if (r.returncode, r.stdout.startswith(out), lines, after) != (status, True, 4 * (status != 1),
                                                                                  contents):
                        failures.append("%s: %r, file %r" % (what, r, after))
                else:
                    table = {"--defaults": COLOR_DEFAULTS}.get(arguments[0], set_table)
                    if isinstance(set_table, int):
                        if (r.returncode, r.stdout, after) != (set_table, b"", contents):
                            failures.append("%s: status %d, file %r" % (what, r.returncode, after))
                        piece = printed[2]
                    else:
                        old = contents or b""
                        want = old[:47].ljust(47, b"\0") + table + old[83:]
                        said = r.stderr == b"" if contents is not None else r.stderr.startswith(
                            made_line("tavcolor", folder))
                        if (r.returncode, r.stdout, said, after) != (0, b"", True, want):
                            failures.append("%s: %r, file %r, want %r" % (what, r, after, want))
                        piece = None
                if piece is not None and not (r.stderr.startswith(b"tavcolor: ") and piece in r.stderr):
                    failures.append("%s: standard error %r, want %r in it" % (what, r.stderr, piece))
                if piece is None and arguments == ["--print"] and r.stderr:
                    failures.append("%s: standard error %r" % (what, r.stderr))
                if sorted(os.listdir(folder.path)) != sorted(PROGRAMS + ["tavdata"] * (after is not None)):
                    failures.append("%s: the folder holds %r" % (what, os.listdir(folder.path)))
            finally:
                folder.remove()
    assert not failures, "\n".join(failures)


def test_tavrokey_command_line_print(bin_dir):
    # (contents, status, standard output, a piece of standard error)
    cases = [
        (settings(key=b"\x71F10 "), 0, b"F10\n", None),
        (settings(key=b"\x20D   "), 0, b"D\n", None),
        # A name without its code, a code without its name, a lower-case
        # name: no key the dialogue writes.
        (settings(key=b"\x99F10 "), 3, b"", b"holds no known key: bytes 19-23 are 153 70 49 48 32\n"),
        (settings(key=b"\x10q   "), 3, b"", b"holds no known key: bytes 19-23 are 16 113 32 32 32\n"),
        (settings(key=b"\x10Q  x"), 3, b"", b"holds no known key: bytes 19-23 are 16 81 32 32 120\n"),
        (settings(length=22), 3, b"", b"%s holds no trigger key: it ends at byte 22"),
        (None, 1, b"", b"%s: No such file or directory\n"),
    ]
    for contents, status, out, err in cases:
        folder = Folder(bin_dir, contents)
        try:
            r = run([folder.program("tavrokey"), "--print"])
            assert (r.returncode, r.stdout) == (status, out), (contents, r)
            if err is None:
                assert r.stderr == b"", r
            else:
                err = err.replace(b"%s", folder.file.encode())
                assert r.stderr.startswith(b"tavrokey: ") and err in r.stderr and r.stderr.count(b"\n") == 1, r
            assert folder.bytes() == contents, "--print changed the file"
        finally:
            folder.remove()


# (program, arguments, a piece of the message)
REFUSALS = [
    ("tavcolor", ["--set"], "--set needs TYPE=FG/BG"),
    ("tavcolor", ["--set", "bright=16/1"], "foreground of bright must be 0-15"),
    ("tavcolor", ["--set", "bright=1/8"], "background of bright must be 0-7"),
    ("tavcolor", ["--set", "bright=1/yellow"], "background of bright must be 0-7, not \"yellow\" (14)"),
    ("tavcolor", ["--set", "bright=-1/1"], "not a colour 0-15"),
    ("tavcolor", ["--set", "bright=purple/1"], "not a colour 0-15"),
    ("tavcolor", ["--set", "bright=1/"], "not a colour 0-7"),
    ("tavcolor", ["--set", "bright=1"], "is not TYPE=FG/BG"),
    ("tavcolor", ["--set", "bold=1/1"], "unknown type \"bold\""),
    ("tavcolor", ["--set", "help=1/1", "help=2/2"], "help is given twice"),
    # A bad one among good ones: none is written.
    ("tavcolor", ["--set", "normal=1/1", "help=99/1"], "foreground of help must be 0-15"),
    ("tavcolor", ["--set", "normal=1/1", "--print"], "--print goes with --as-options and --file only"),
    ("tavcolor", ["--print", "--defaults"], "--print goes with --as-options and --file only"),
    ("tavcolor", ["--defaults=mono", "--print"], "--print goes with --as-options and --file only"),
    ("tavcolor", ["--set", "normal=white/dark-grey"], "background of normal must be 0-7, not \"dark-grey\" (8)"),
    ("tavcolor", ["--set", "help=16/0"], "foreground of help must be 0-15, not \"16\""),
    ("tavcolor", ["--print", "--filex"], "unknown option \"--filex\""),
    ("tavcolor", ["--print", "--file-name=x"], "unknown option \"--file-name=x\""),
    ("tavcolor", ["--defaults=vga"], "--defaults takes color or mono"),
    ("tavcolor", ["--defaults", "--defaults"], "--defaults is given twice"),
    ("tavcolor", ["--print", "extra"], "unexpected operand \"extra\""),
    # No program takes operands: not even the editor starts.
    ("tavcolor", ["foo"], "unexpected operand \"foo\""),
    ("tavcolor", ["--", "--print"], "unexpected operand \"--print\""),
    ("tavcolor", ["-x"], "unknown option \"-x\""),
    ("tavrokey", ["foo"], "unexpected operand \"foo\""),
    ("tavfresh", ["foo"], "unexpected operand \"foo\""),
    ("tavfresh", ["--print"], "unknown option \"--print\""),
    # Numbers of any length, refused as no colour.
    ("tavcolor", ["--set", "bright=99999999999/1"], "foreground of bright must be 0-15, not \"99999999999\"\n"),
    ("tavcolor", ["--set", "bright=1/99999999999999999999999"], "must be 0-7, not \"99999999999999999999999\"\n"),
    ("tavcolor", ["--file"], "--file needs the path"),
    ("tavcolor", ["--file", "x", "--print", "--file", "y"], "--file is given twice"),
    ("tavrokey", ["--set"], "--set needs a key"),
    ("tavrokey", ["--set", ""], "\"\" is no key TAVRO can take"),
    ("tavrokey", ["--set", "!"], "\"!\" is no key TAVRO can take"),
    ("tavrokey", ["--set", "F11"], "\"F11\" is no key"),
    ("tavrokey", ["--set", "F0"], "\"F0\" is no key"),
    ("tavrokey", ["--set", "QQ"], "\"QQ\" is no key"),
    ("tavrokey", ["--set", " "], "\" \" is no key"),
    ("tavrokey", ["--set", "Q", "--set", "W"], "--set is given twice"),
    # --set's key is the next word only when it is no option.
    ("tavrokey", ["--set", "--file", "x"], "--set needs a key"),
    ("tavrokey", ["--set", "--print"], "--set needs a key"),
    ("tavrokey", ["--print", "--fileX"], "unknown option \"--fileX\""),
    ("tavrokey", ["--set", "Q", "--print"], "--print goes with --as-options and --file only"),
    ("tavrokey", ["--print", "--defaults"], "unknown option \"--defaults\""),
]


def test_tavcolor_command_line_refusals_change_nothing(bin_dir):
    for program, arguments, message in REFUSALS:
        for contents in [settings(), None]:
            folder = Folder(bin_dir, contents)
            try:
                r = run([folder.program(program)] + arguments + ["--file", folder.file]
                        if "--file" not in arguments else [folder.program(program)] + arguments)
                assert r.returncode == 2, (program, arguments, r)
                assert r.stdout == b"" and r.stderr.startswith(program.encode() + b": "), (arguments, r)
                assert message.encode() in r.stderr, (arguments, message, r.stderr)
                # One line, then where help is; never the whole usage.
                line, rest = r.stderr.split(b"\n", 1)
                assert rest == b"Try '%s --help' for more information.\n" % program.encode(), (arguments, r.stderr)
                assert folder.bytes() == contents, (arguments, "the file changed")
                assert sorted(os.listdir(folder.path)) == sorted(PROGRAMS + ["tavdata"] * (contents is not None))
            finally:
                folder.remove()


def test_tavcolor_command_line_file_failures(bin_dir):
    # A directory that does not exist, a directory in place of the file:
    # status 1 and one line on standard error, the program's name, the path
    # as given and the system's reason; no report of DOS's.
    for program in MODULES:
        folder = Folder(bin_dir)
        try:
            for path, reason in [(os.path.join(folder.path, "none", "tavdata"), "No such file or directory"),
                                 (os.path.join("none", "tavdata"), "No such file or directory"),
                                 (folder.path, "Is a directory"), (".", "Is a directory")]:
                for arguments in [["--print"], ["--set", "bright=1/1" if program == "tavcolor" else "Q"]]:
                    r = run([folder.program(program)] + arguments + ["--file", path], cwd=folder.path)
                    line = "%s: %s: %s\n" % (program, path, reason)
                    assert (r.returncode, r.stdout, r.stderr) == (1, b"", line.encode()), (program, path, r)
            assert os.listdir(folder.path) == sorted(PROGRAMS) or set(os.listdir(folder.path)) == set(PROGRAMS)
        finally:
            folder.remove()


def test_tavcolor_command_line_read_only_file(bin_dir):
    # The same file and reason as the interactive program's for a file it
    # may not change, which runs with its keys on standard input: R and Esc,
    # q. The interactive program's report goes to its standard output after
    # an empty line, then its line on standard error, the face's one line.
    if not can_run_unprivileged():
        raise Skip("no user that file modes bind")
    for program, arguments, keys in [("tavcolor", ["--set", "help=1/2"], b"R\x1b"),
                                     ("tavcolor", ["--defaults"], b"R\x1b"),
                                     ("tavrokey", ["--set", "z"], b"q")]:
        contents = settings()
        folder = Folder(bin_dir, contents)
        try:
            os.chmod(folder.file, 0o444)
            face = run(as_unprivileged([folder.program(program)] + arguments))
            interactive = run(as_unprivileged([folder.program(program)]), stdin=None, input=keys)
            refused = TEXTS.path_file_access_error.encode()
            assert interactive.returncode == 1 and refused in interactive.stdout, interactive
            assert interactive.stdout.startswith(b"\n") and interactive.stderr.startswith(program.encode() + b": ")
            assert (face.returncode, face.stdout, face.stderr) == (1, b"", interactive.stderr), (program, face)
            assert folder.bytes() == contents
            # Reading needs no right to write.
            assert run(as_unprivileged([folder.program(program), "--print"])).returncode == 0
        finally:
            folder.remove()


def test_tavcolor_command_line_save_without_room(bin_dir):
    # Under a file-size limit short of the last record, the save's first
    # write, of that record, fails: "File too large", status 1, and not one
    # record changed. A file the run made is removed again. Room for the
    # last record is room for all.
    def limited(size):
        return lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))

    for program, arguments, length, size, status in [
            ("tavcolor", ["--set", "bright=1/2", "normal=3/4"], 60, 70, 1),
            ("tavrokey", ["--set", "q"], 20, 21, 1),
            ("tavcolor", ["--set", "bright=1/2"], None, 0, 1),
            ("tavrokey", ["--set", "q"], None, 0, 1),
            ("tavcolor", ["--set", "bright=1/2", "normal=3/4"], 60, 83, 0),
            ("tavrokey", ["--set", "q"], 20, 23, 0)]:
        contents = None if length is None else settings()[:length]
        folder = Folder(bin_dir, contents)
        try:
            r = run([folder.program(program)] + arguments, preexec_fn=limited(size))
            row = (program, length, size, r)
            assert r.returncode == status, row
            if status == 0:
                assert len(folder.bytes()) == size, row
                continue
            # The options' one line: the file and the system's reason.
            assert r.stderr == ("%s: %s: File too large\n" % (program, folder.file)).encode(), row
            if contents is None:
                assert not os.path.exists(folder.file), row
            else:
                assert folder.bytes() == contents, row
        finally:
            folder.remove()


def test_tavcolor_command_line_output_failure(bin_dir):
    # A full device takes no answer: status 1 and the reason, as other
    # programs end on a failed write; --help and --version as well.
    folder = Folder(bin_dir, settings())
    try:
        for program, option in [(p, o) for p in MODULES for o in ("--print", "--help", "--version")] + [
                ("tavfresh", "--help"), ("tavfresh", "--version")]:
            with open("/dev/full", "wb") as full:
                r = subprocess.run([folder.program(program), option], stdout=full, stderr=subprocess.PIPE,
                                   stdin=subprocess.DEVNULL, start_new_session=True, timeout=30)
            want = program.encode() + b": standard output: No space left on device\n"
            assert (r.returncode, r.stderr) == (1, want), (program, option, r)
    finally:
        folder.remove()


def test_tavcolor_command_line_shows_control_bytes_escaped(bin_dir):
    # A terminal takes control bytes for commands: none of an argument or
    # a path reaches standard error raw; each is \xHH, a backslash \\.
    folder = Folder(bin_dir)
    try:
        odd = os.path.join(folder.path, "a\x1b]0;title\x07b")
        os.mkdir(odd)
        shown = odd.replace("\x1b", "\\x1b").replace("\x07", "\\x07").encode()
        cases = [
            ("tavcolor", ["--set", "bright=\x1b[2J/1"], b"is \"\\x1b[2J\", not a colour"),
            ("tavcolor", ["--print", b"\x9b" b"2J"], b"unexpected operand \"\\x9b2J\""),
            ("tavcolor", ["--print", "\x9b" "2J"], b"unexpected operand \"\\xc2\\x9b2J\""),  # the same in UTF-8
            ("tavcolor", ["--set", "help=gr\xfcn/1"], "is \"gr\xfcn\", not a colour".encode()),
            ("tavrokey", ["--set", "\r"], b"\"\\x0d\" is no key"),
            ("tavcolor", ["\\x1b"], b"unexpected operand \"\\\\x1b\""),
            # A missing file, and the reason line after the report.
            ("tavcolor", ["--print", "--file", os.path.join(odd, "tavdata")], shown + b"/tavdata: No such file"),
            ("tavrokey", ["--print", "--file", os.path.join(odd, "none", "tavdata")],
             b": " + shown + b"/none/tavdata: No such file or directory\n"),
            ("tavcolor", ["--set", "help=1/1", "--file", odd], b": " + shown + b": Is a directory\n"),
        ]
        for program, arguments, piece in cases:
            r = run([os.fsencode(folder.program(program))] + [os.fsencode(a) for a in arguments])
            assert r.returncode in (1, 2) and piece in r.stderr, (arguments, r)
            assert not any(b < 0x20 and b != 0x0A or b == 0x7F or 0x80 <= b < 0xA0 for b in r.stderr), (arguments, r)
    finally:
        folder.remove()


def test_tavcolor_command_line_leaves_the_terminal_alone(bin_dir):
    # In a terminal of its own (its controlling terminal, standard input,
    # output and error): the answer is all that reaches it, and its modes
    # stay as they were.
    folder = Folder(bin_dir, settings(COLOR_DEFAULTS))
    try:
        for program, arguments in [("tavcolor", ["--print"]), ("tavcolor", ["--set", "bright=1/1"]),
                                   ("tavrokey", ["--print"]), ("tavrokey", ["--set", "x"])]:
            master, slave = pty.openpty()
            before = termios.tcgetattr(slave)
            try:
                r = subprocess.run([folder.program(program)] + arguments, stdin=slave, stdout=slave, stderr=slave,
                                   start_new_session=True, timeout=30, env=dict(os.environ, TERM="xterm"),
                                   preexec_fn=lambda: __import__("fcntl").ioctl(0, termios.TIOCSCTTY, 0))
                assert r.returncode == 0, (program, arguments, r)
                assert termios.tcgetattr(slave) == before
                os.set_blocking(master, False)
                try:
                    seen = os.read(master, 65536)
                except BlockingIOError:
                    seen = b""
                assert b"\x1b" not in seen and b"\x07" not in seen, (program, arguments, seen)
                if arguments == ["--print"]:
                    assert seen.strip(), (program, "no answer in the terminal")
            finally:
                os.close(master)
                os.close(slave)
    finally:
        folder.remove()


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}
