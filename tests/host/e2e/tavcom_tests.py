"""tavcom, the interpreter TAVFRESH starts: "tavcom /C PROGRAM ..." runs
PROGRAM, found as DOS's interpreter finds it, and ends with its status, or
tells why it could not. Each run is bounded (a user of its own, a limit
on its processes, its process group ended)."""

import os
import shutil
import tempfile

from tav_support import Skip, can_run_unprivileged, run_bounded

# (what, the words after "tavcom", status, the start of standard error,
# standard output)
CASES = [
    ("nothing after /C", ["/C"], 0, b"", b""),
    ("no /C", ["tool"], 2, b"tavcom: unexpected operand \"tool\"", b""),
    ("a program of the folder, with its words", ["/c", "tool", "a b", "c"], 7, b"", b"tool a b|c\n"),
    ("a name found nowhere", ["/C", "missing"], 1, b"tavcom: missing: Bad command or file name\n", b""),
    # A path is taken as written; where it leads to no file the program
    # is found nowhere as well.
    ("a path to nothing", ["/C", "./gone"], 1, b"tavcom: ./gone: Bad command or file name\n", b""),
    # The name as given, its terminal's commands shown as \xHH.
    ("a name of control bytes found nowhere", ["/C", b"tav\x1b[2J\x9bcolor"], 1,
     b"tavcom: tav\\x1b[2J\\x9bcolor: Bad command or file name\n", b""),
    # Found, but the system cannot run it: 126, as a shell ends.
    ("a file of no known format", ["/C", "./garbage"], 126, b"tavcom: ./garbage: Exec format error\n", b""),
    ("a file without the right to run", ["/C", "./plain"], 126, b"tavcom: ./plain: Permission denied\n", b""),
    ("a folder", ["/C", "./folder"], 126, b"tavcom: ./folder: Permission denied\n", b""),
    ("an interpreter that is not there", ["/C", "./orphan"], 126,
     b"tavcom: ./orphan: No such file or directory\n", b""),
]


def folder_with_programs(bin_dir):
    path = tempfile.mkdtemp(prefix="tav-tavcom-")
    os.chmod(path, 0o755)
    shutil.copy(os.path.join(bin_dir, "tavcom"), path)
    files = {
        "tool": (b"#!/bin/sh\necho \"tool $1|$2\"\nexit 7\n", 0o755),
        "garbage": (b"\x01\x02\x03 not a program\n", 0o755),
        "plain": (b"#!/bin/sh\nexit 0\n", 0o644),
        "orphan": (b"#!/nonexistent/interpreter\n", 0o755),
    }
    for name, (text, mode) in files.items():
        with open(os.path.join(path, name), "wb") as f:
            f.write(text)
        os.chmod(os.path.join(path, name), mode)
    os.mkdir(os.path.join(path, "folder"))
    return path


def test_tavcom_runs_the_program_or_tells_why_not(bin_dir):
    if not can_run_unprivileged():
        raise Skip("no user of its own to run as")
    path = folder_with_programs(bin_dir)
    try:
        for what, words, status, error, output in CASES:
            r = run_bounded([os.path.join(path, "tavcom")] + words, cwd=path, env=dict(os.environ, PATH="/usr/bin:/bin"))
            assert r.returncode == status, (what, r)
            assert r.stderr.startswith(error) and (error or r.stderr == b""), (what, r.stderr)
            assert r.stdout == output, (what, r.stdout)
    finally:
        shutil.rmtree(path, ignore_errors=True)


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}
