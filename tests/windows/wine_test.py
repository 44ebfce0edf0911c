#!/usr/bin/env python3
"""The Windows programs under Wine: wine_test.py --exe DIR --bin DIR --prefix DIR NAME.

NAME is one of TESTS, or "prefix" / "stop": Wine's prefix made once for a
run of the suite (a CTest fixture) and its server ended after it. Each run
of a program goes as a user that file modes bind, with a bounded count of
processes, in a process group that is ended afterwards (run_bounded).
Exit status 77: skipped, with the reason on standard output."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import tav_support  # noqa: E402

WINE = shutil.which("wine64") or "/usr/lib/wine/wine64"
# Wine runs as a user of its own: its dozen processes (server, services,
# devices, console) would count against the process limit of any user
# they shared. The tests of one run share one prefix and its server, so
# they share that user; another run (another build tree) has another
# prefix and so another user: the uid is taken from the prefix's path, in
# a range below the one run-unprivileged gives each bounded test.
WINE_UID_BASE = 0x70000000
WINE_UID = None  # set by main() from --prefix
WINESERVER = shutil.which("wineserver") or "/usr/lib/wine/wineserver"
NPROC = 256  # Wine's own processes (server, services, devices, console) beside the program's


def wine_env(prefix, **extra):
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    env.pop("DISPLAY", None)
    env.pop("TAVDATA", None)
    env.update(extra)
    return env


def wine_uid(prefix):
    uid = WINE_UID_BASE + (zlib.crc32(os.path.abspath(prefix).encode()) & 0xFFFFFF)
    # Past any account or group that holds one (none is made in this range).
    while subprocess.run(["getent", "passwd", str(uid)], capture_output=True).returncode == 0 or \
            subprocess.run(["getent", "group", str(uid)], capture_output=True).returncode == 0:
        uid += 1
    return uid


def as_wine_user(command):
    """`command` as Wine's own user (as root; as itself otherwise)."""
    if os.getuid() != 0:
        return list(command)
    return ["setpriv", "--reuid=%d" % WINE_UID, "--regid=%d" % WINE_UID, "--clear-groups"] + list(command)


def run_bounded(command, timeout, **kw):
    """`command` as Wine's user with at most NPROC processes of that user,
    in a process group that is ended afterwards."""
    return tav_support.run_bounded(command, nproc=NPROC, timeout=timeout, as_user=as_wine_user, **kw)


# Wine's own loader now and then fails its exit on a busy machine, after the
# program has ended ("Inconsistency detected by ld.so: dl-fini.c", status
# 127). That run tells nothing of the program: it runs once more, and the
# second run is judged as the first would have been.
WINE_EXIT_FAULT = b"Inconsistency detected by ld.so"


def run_exe(ctx, exe, args, cwd, timeout=60, **extra):
    command = [WINE, exe] + list(args)
    r = run_bounded(command, timeout=timeout, cwd=cwd, env=wine_env(ctx.prefix, **extra))
    if r.returncode == 127 and WINE_EXIT_FAULT in r.stderr:
        sys.stderr.write("Wine's loader failed at its exit, run again: %r\n" % r.stderr[-200:])
        r = run_bounded(command, timeout=timeout, cwd=cwd, env=wine_env(ctx.prefix, **extra))
    return r


def scratch():
    """A folder the unprivileged user may write to."""
    d = tempfile.mkdtemp(prefix="tav-wine-")
    os.chmod(d, 0o777)
    return d


def make_prefix(ctx):
    parent = os.path.dirname(ctx.prefix)
    os.makedirs(parent, exist_ok=True)
    if os.getuid() == 0:
        os.chown(parent, WINE_UID, WINE_UID)
    if os.path.exists(os.path.join(ctx.prefix, "system.reg")):
        return
    r = run_bounded([WINE, "wineboot", "-i"], timeout=120, env=wine_env(ctx.prefix))
    if not os.path.exists(os.path.join(ctx.prefix, "system.reg")):
        raise AssertionError("wineboot made no prefix: %r" % r.stderr[-500:])


def stop_server(ctx):
    run_bounded([WINESERVER, "-k"], timeout=30, env=wine_env(ctx.prefix))


# ---------------------------------------------------------------- the scripted face
# (program, arguments, starting file): each run on a copy of the file by
# the Linux program and by the Windows one; status, standard output and
# the file afterwards must be the same.
DEFAULTS = None  # the Linux program's defaults, made in the test


def file_cases():
    return [
        ("tavcolor", ["--print"], "defaults"),
        ("tavcolor", ["--set", "normal=4/2", "bright=white/red"], "defaults"),
        ("tavcolor", ["--set", "normal=16/2"], "defaults"),
        ("tavcolor", ["--defaults=mono"], "empty"),
        ("tavcolor", ["--print"], "empty"),
        ("tavcolor", ["--frobnicate"], "defaults"),
        ("tavcolor", ["--", "x"], "defaults"),
        ("tavrokey", ["--print"], "empty"),
        ("tavrokey", ["--set", "f5"], "defaults"),
        ("tavrokey", ["--set", "q"], "defaults"),
        ("tavrokey", ["--set", "nokey"], "defaults"),
        ("tavfresh", ["extra"], "defaults"),
        # A file that cannot be opened: the report on standard error, none on standard output.
        ("tavcolor", ["--print"], "missing"),
        ("tavrokey", ["--set", "f5"], "missing"),
    ]


def starting_bytes(kind, ctx):
    if kind == "missing":
        return None
    if kind == "empty":
        return b"\0" * 100
    d = scratch()
    path = os.path.join(d, "tavdata")
    with open(path, "wb") as f:
        f.write(b"\0" * 100)
    subprocess.run([os.path.join(ctx.bin, "tavcolor"), "--defaults=color", "--file", path], check=True,
                   capture_output=True)
    data = tav_support.read_bytes(path)
    shutil.rmtree(d)
    return data


def test_command_line(ctx):
    failures = []
    for program, args, kind in file_cases():
        start = starting_bytes(kind, ctx)
        results = []
        for windows in (False, True):
            d = scratch()
            # A missing file lies in a missing folder: the open fails with
            # the error report, which a missing file alone does not give.
            path = os.path.join(d, "tavdata" if start is not None else "none/tavdata")
            if start is not None:
                with open(path, "wb") as f:
                    f.write(start)
                os.chmod(path, 0o666)
            # Paths differ between the two; the file is named by TAVDATA
            # so that no argument holds one.
            if windows:
                r = run_exe(ctx, os.path.join(ctx.exe, program + ".exe"), args, d, TAVDATA="Z:" + path.replace("/", "\\"))
            else:
                r = subprocess.run([os.path.join(ctx.bin, program)] + args, cwd=d, capture_output=True,
                                   env=dict(os.environ, TAVDATA=path), stdin=subprocess.DEVNULL)
            results.append((r.returncode, r.stdout, tav_support.read_bytes(path),
                            r.stderr if r.returncode == 2 else b""))
            shutil.rmtree(d)
        if results[0] != results[1]:
            failures.append("%s %s: Linux %r, Windows %r" % (program, args, results[0], results[1]))
    if failures:
        raise AssertionError("\n".join(failures))


# ---------------------------------------------------------------- the file rules
def test_files(ctx):
    start = starting_bytes("defaults", ctx)
    home, elsewhere = scratch(), scratch()
    try:
        for name in ("tavcolor", "tavfresh"):
            shutil.copy(os.path.join(ctx.exe, name + ".exe"), home)
        with open(os.path.join(home, "tavdata"), "wb") as f:
            f.write(start)
        with open(os.path.join(elsewhere, "tavdata"), "wb") as f:
            f.write(b"\0" * 100)
        for d in (home, elsewhere):
            os.chmod(os.path.join(d, "tavdata"), 0o666)
        # --help names the manual page's text where it lies beside the
        # program, and where it is shipped where it does not: Windows has
        # no man.
        r = run_exe(ctx, os.path.join(home, "tavcolor.exe"), ["--help"], elsewhere)
        assert r.returncode == 0 and b"\nManual: tavcolor.txt, the manual page's text" in r.stdout, r
        with open(os.path.join(home, "tavcolor.txt"), "wb") as f:
            f.write(b"TAVCOLOR(1)\r\n")
        r = run_exe(ctx, os.path.join(home, "tavcolor.exe"), ["--help"], elsewhere)
        page = ("Z:" + os.path.join(home, "tavcolor.txt").replace("/", "\\")).encode()
        assert r.returncode == 0 and b"\nManual: " + page + b"\n" in r.stdout, r
        # The file beside the program, never the current folder's.
        r = run_exe(ctx, os.path.join(home, "tavcolor.exe"), ["--print"], elsewhere)
        assert r.returncode == 0 and tav_support.TEXTS.bright_text.encode() in r.stdout, r
        # TAVDATA names another; an empty TAVDATA names none.
        r = run_exe(ctx, os.path.join(home, "tavcolor.exe"), ["--print"], home, TAVDATA="Z:" + elsewhere.replace("/", "\\") + "\\tavdata")
        assert r.returncode == 3, r
        r = run_exe(ctx, os.path.join(home, "tavcolor.exe"), ["--print"], elsewhere, TAVDATA="")
        assert r.returncode == 0, r
        # A name beyond ASCII: wide characters all the way down.
        odd = os.path.join(elsewhere, "tåvdätä ☃")
        shutil.copy(os.path.join(home, "tavdata"), odd)
        os.chmod(odd, 0o666)
        r = run_exe(ctx, os.path.join(home, "tavcolor.exe"), ["--set", "help=1/2", "--file", "Z:" + odd.replace("/", "\\")], elsewhere)
        assert r.returncode == 0, r
        assert tav_support.read_bytes(odd)[59:65] == b"001002", tav_support.read_bytes(odd)
        # TAVFRESH: the marker into the current folder's file, then
        # %COMSPEC% /C tavcolor, which finds the table not set and writes
        # the defaults; its status is TAVFRESH's.
        with open(os.path.join(home, "tavdata"), "r+b") as f:
            f.seek(47)
            f.write(b"100")
        r = run_exe(ctx, os.path.join(home, "tavfresh.exe"), [], home, COMSPEC="C:\\windows\\system32\\cmd.exe")
        assert r.returncode == 0, r
        assert tav_support.read_bytes(os.path.join(home, "tavdata")) == start, "the defaults are not back"
        # (Wine sets ComSpec from its own registry over the one passed in,
        # so an interpreter that is not there cannot be shown here.)
    finally:
        shutil.rmtree(home)
        shutil.rmtree(elsewhere)


# ---------------------------------------------------------------- the editor in Wine's console
def tmux(socket, *args):
    return subprocess.run(["tmux", "-L", socket] + list(args), capture_output=True, text=True)


def screen_after(command, cwd, size, ready, keys, socket):
    """The pane's text after each step of `keys` once `ready` shows, and the status."""
    # The session ends by itself within 90 seconds, whatever becomes of
    # this test (a timeout of ctest's ends it before its finally).
    tmux(socket, "new-session", "-d", "-x", str(size[0]), "-y", str(size[1]), "-c", cwd,
         "timeout --foreground -s KILL 80 %s; echo \"EXIT=$?\" > %s/exit; sleep 10" % (command, cwd))
    try:
        shots = []
        deadline = time.time() + 30
        while ready not in tmux(socket, "capture-pane", "-p").stdout:
            # A program that never shows its first screen fails here, not
            # later as two screens that happen to agree.
            if time.time() >= deadline:
                raise AssertionError("%s: %r never showed within 30 s:\n%s"
                                     % (command, ready, tmux(socket, "capture-pane", "-p").stdout))
            time.sleep(0.2)
        for step, settle in keys:
            tmux(socket, "send-keys", *step)
            time.sleep(settle)
            shots.append(tmux(socket, "capture-pane", "-p").stdout)
        deadline = time.time() + 15
        while time.time() < deadline and not os.path.exists(os.path.join(cwd, "exit")):
            time.sleep(0.2)
        status = open(os.path.join(cwd, "exit")).read().strip() if os.path.exists(os.path.join(cwd, "exit")) else None
        return shots, status
    finally:
        tmux(socket, "kill-server")
        # kill-server leaves the socket behind.
        path = os.path.join(os.environ.get("TMUX_TMPDIR", "/tmp"), "tmux-%d" % os.getuid(), socket)
        if os.path.exists(path):
            os.unlink(path)


# (what, program, window, steps: keys and the time the screen is given to
# settle, whether the file changes, the Windows program's status). A
# change's notice stays two seconds, and keys typed meanwhile wait. The
# screens up to the last step are compared with the Linux program's; after
# the last each console shows its own.
EDITOR_CASES = [
    ("two changes and Esc", "tavcolor", (80, 25),
     [(["F2"], 1.0), (["3", "e"], 1.0), (["F4"], 3.0), (["7", "p"], 1.0), (["Escape"], 3.0)], True, "EXIT=0"),
    ("a window smaller than the page", "tavcolor", (70, 20), [([], 1.0), (["Escape"], 3.0)], False, "EXIT=0"),
    # Ctrl+C ends it as Windows ends a console program (STATUS_CONTROL_C_EXIT,
    # whose low byte Linux sees), the file as it was.
    ("Ctrl+C after a change", "tavcolor", (80, 25), [(["F2"], 1.0), (["3", "e"], 1.0), (["C-c"], 2.0)], False,
     "EXIT=58"),
    # A key that is no trigger key, then F5, then the key that ends it.
    ("a new trigger key", "tavrokey", (80, 25), [(["Tab"], 1.0), (["F5"], 1.5), (["x"], 3.0)], True, "EXIT=0"),
]

READY = {"tavcolor": tav_support.TEXTS.instructions_exit, "tavrokey": tav_support.TEXTS.key_question}


def test_editor(ctx, cases):
    if shutil.which("tmux") is None:
        raise tav_support.Skip("no tmux: the console cannot be driven")
    start = starting_bytes("defaults", ctx)
    failures = []
    for what, program, size, keys, changes, windows_status in cases:
        results = []
        for windows in (False, True):
            d = scratch()
            try:
                with open(os.path.join(d, "tavdata"), "wb") as f:
                    f.write(start)
                os.chmod(os.path.join(d, "tavdata"), 0o666)
                if windows:
                    shutil.copy(os.path.join(ctx.exe, program + ".exe"), d)
                    env = " ".join("%s=%s" % kv for kv in wine_env(ctx.prefix).items() if kv[0].startswith("WINE"))
                    command = "%s env %s %s %s/%s.exe" % (" ".join(as_wine_user(["prlimit", "--nproc=%d" % NPROC])), env,
                                                          WINE, d, program)
                else:
                    shutil.copy(os.path.join(ctx.bin, program), d)
                    command = "env TERM=xterm %s/%s" % (d, program)
                shots, status = screen_after(command, d, size, READY[program], keys,
                                             "tav-wine-%d-%d" % (os.getpid(), windows))
                results.append(([s.rstrip() for s in shots[:-1]], status, tav_support.read_bytes(os.path.join(d, "tavdata"))))
            finally:
                shutil.rmtree(d)
        linux, wine = results
        if wine[1] != windows_status:
            failures.append("%s: the Windows TAVCOLOR ended with %r, not %s" % (what, wine[1], windows_status))
        for i, (a, b) in enumerate(zip(linux[0], wine[0])):
            if a != b:
                failures.append("%s: the screen after step %d differs:\nLinux:\n%s\nWindows:\n%s" % (what, i + 1, a, b))
        if wine[2] != linux[2] or (wine[2] != start) != changes:
            failures.append("%s: the file: Linux %r, Windows %r" % (what, linux[2], wine[2]))
    if failures:
        raise AssertionError("\n".join(failures))


TESTS = {"command_line": test_command_line, "files": test_files}
# One test a case of the editor, so that they run side by side.
for i, case in enumerate(EDITOR_CASES):
    TESTS["editor_%d" % i] = lambda ctx, case=case: test_editor(ctx, [case])


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--exe", required=True)
    p.add_argument("--bin", required=True)
    p.add_argument("--prefix", required=True)
    p.add_argument("name")
    ctx = p.parse_args()
    global WINE_UID
    WINE_UID = wine_uid(ctx.prefix)
    try:
        if not os.path.exists(WINE):
            raise tav_support.Skip("no wine64: the Windows programs cannot run (scripts/install-deps installs it)")
        if not all(os.path.exists(os.path.join(ctx.exe, n + ".exe")) for n in ("tavcolor", "tavrokey", "tavfresh")):
            raise tav_support.Skip("no Windows programs in %s (mingw-w64 missing)" % ctx.exe)
        if subprocess.run(as_wine_user(["true"]), capture_output=True).returncode != 0:
            raise tav_support.Skip("cannot run as Wine's own user")
        if ctx.name == "prefix":
            make_prefix(ctx)
        elif ctx.name == "stop":
            stop_server(ctx)
        else:
            TESTS[ctx.name](ctx)
    except tav_support.Skip as s:
        print("SKIPPED: %s" % s)
        return tav_support.SKIPPED
    return 0


if __name__ == "__main__":
    sys.exit(main())
