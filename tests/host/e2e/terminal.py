"""A real terminal for the end-to-end tests: a tmux pane of 80 x 25 that
runs one program, takes keys with send-keys and gives its screen back as
PC cells (character and attribute byte) parsed from capture-pane -e."""

import os
import re
import shutil
import subprocess
import tempfile
import time

from tav_support import PALETTE_256

CP437 = (
    " \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c"
    "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc"
    + "".join(chr(c) for c in range(32, 127)) + "\u2302"
    "\u00c7\u00fc\u00e9\u00e2\u00e4\u00e0\u00e5\u00e7\u00ea\u00eb\u00e8\u00ef\u00ee\u00ec\u00c4\u00c5"
    "\u00c9\u00e6\u00c6\u00f4\u00f6\u00f2\u00fb\u00f9\u00ff\u00d6\u00dc\u00a2\u00a3\u00a5\u20a7\u0192"
    "\u00e1\u00ed\u00f3\u00fa\u00f1\u00d1\u00aa\u00ba\u00bf\u2310\u00ac\u00bd\u00bc\u00a1\u00ab\u00bb"
    "\u2591\u2592\u2593\u2502\u2524\u2561\u2562\u2556\u2555\u2563\u2551\u2557\u255d\u255c\u255b\u2510"
    "\u2514\u2534\u252c\u251c\u2500\u253c\u255e\u255f\u255a\u2554\u2569\u2566\u2560\u2550\u256c\u2567"
    "\u2568\u2564\u2565\u2559\u2558\u2552\u2553\u256b\u256a\u2518\u250c\u2588\u2584\u258c\u2590\u2580"
    "\u03b1\u00df\u0393\u03c0\u03a3\u03c3\u00b5\u03c4\u03a6\u0398\u03a9\u03b4\u221e\u03c6\u03b5\u2229"
    "\u2261\u00b1\u2265\u2264\u2320\u2321\u00f7\u2248\u00b0\u2219\u00b7\u221a\u207f\u00b2\u25a0\u00a0"
)
assert len(CP437) == 256

# ANSI colour n is PC colour ANSI_TO_PC[n]: red and blue trade places.
ANSI_TO_PC = [0, 4, 2, 6, 1, 5, 3, 7]
PC_RGB = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
          0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]


class Pen:
    __slots__ = ("fg", "bg", "bold", "underline", "blink", "reverse")

    def __init__(self):
        self.fg = None  # None: the terminal's default; else a PC colour 0-15
        self.bg = None
        self.bold = self.underline = self.blink = self.reverse = False

    def copy(self):
        p = Pen()
        for k in self.__slots__:
            setattr(p, k, getattr(self, k))
        return p

    def sgr(self, params):
        i = 0
        while i < len(params):
            v = params[i]
            if v == 0:
                self.__init__()
            elif v == 1:
                self.bold = True
            elif v == 22:
                self.bold = False
            elif v == 4:
                self.underline = True
            elif v == 24:
                self.underline = False
            elif v in (5, 6):
                self.blink = True
            elif v == 25:
                self.blink = False
            elif v == 7:
                self.reverse = True
            elif v == 27:
                self.reverse = False
            elif 30 <= v <= 37:
                self.fg = ANSI_TO_PC[v - 30]
            elif 90 <= v <= 97:
                self.fg = ANSI_TO_PC[v - 90] + 8
            elif v == 39:
                self.fg = None
            elif 40 <= v <= 47:
                self.bg = ANSI_TO_PC[v - 40]
            elif 100 <= v <= 107:
                self.bg = ANSI_TO_PC[v - 100] + 8
            elif v == 49:
                self.bg = None
            elif v in (38, 48) and i + 1 < len(params):
                if params[i + 1] == 2:
                    rgb = params[i + 2] << 16 | params[i + 3] << 8 | params[i + 4]
                    color = PC_RGB.index(rgb) if rgb in PC_RGB else ("rgb", rgb)
                    i += 4
                else:
                    n = params[i + 2]
                    color = ANSI_TO_PC[n] if n < 8 else ANSI_TO_PC[n - 8] + 8 if n < 16 else ("256", n)
                    i += 2
                if v == 38:
                    self.fg = color
                else:
                    self.bg = color
            i += 1


class Cell:
    __slots__ = ("char", "pen")

    def __init__(self, char, pen):
        self.char = char
        self.pen = pen

    def __repr__(self):
        p = self.pen
        return "Cell(%r fg=%s bg=%s%s%s%s%s)" % (self.char, p.fg, p.bg, " bold" if p.bold else "",
                                              " ul" if p.underline else "", " blink" if p.blink else "",
                                              " rev" if p.reverse else "")


SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def parse_capture(text, rows=25, columns=80):
    """capture-pane -e output as rows of cells; the SGR state carries
    across lines, as tmux writes it only where it changes."""
    pen = Pen()
    screen = []
    lines = text.split("\n")
    for y in range(rows):
        line = lines[y] if y < len(lines) else ""
        cells = []
        i = 0
        while i < len(line):
            m = SGR.match(line, i)
            if m:
                params = [int(p) if p else 0 for p in re.split("[;:]", m.group(1))] if m.group(1) else [0]
                pen.sgr(params)
                i = m.end()
                continue
            cells.append(Cell(line[i], pen.copy()))
            i += 1
        while len(cells) < columns:
            cells.append(Cell(" ", Pen()))
        screen.append(cells[:columns])
    return screen


def expected_pen(attribute, depth):
    """What a PC attribute byte should look like on a terminal of `depth`
    ("mono", "8", "16", "256" or "truecolor"), as this machine promises it."""
    p = Pen()
    if depth == "mono":
        if attribute & 0x77 == 0:
            return None  # invisible: drawn as a blank
        p.blink = bool(attribute & 0x80)
        if attribute & 0x77 == 0x70:
            p.reverse = True
        else:
            p.bold = bool(attribute & 0x08)
            p.underline = attribute & 0x07 == 1
        return p
    fg = attribute & 15
    p.bg = attribute >> 4 & 7
    p.blink = bool(attribute & 0x80)
    if depth == "8" and fg >= 8:
        p.bold = True
        fg -= 8
    p.fg = fg
    if depth == "256":
        p.fg, p.bg = ("256", PALETTE_256[fg]), ("256", PALETTE_256[p.bg])
    return p


def cell_matches(cell, character, attribute, depth):
    """Whether a parsed cell shows PC character and attribute byte."""
    pen = expected_pen(attribute, depth)
    glyph = CP437[character] if character != 0 else " "
    if pen is None:
        return cell.char == " " and not cell.pen.reverse and not cell.pen.underline
    if glyph in (" ", "\u00a0"):
        # A blank shows only its background (and without colours its
        # underline and reverse video).
        if cell.char not in (" ", "\u00a0"):
            return False
        if depth == "mono":
            return cell.pen.reverse == pen.reverse and cell.pen.underline == pen.underline
        return cell.pen.bg == pen.bg and cell.pen.reverse == pen.reverse
    c = cell.pen
    return (cell.char == glyph and c.fg == pen.fg and c.bg == pen.bg and c.bold == pen.bold and
            c.underline == pen.underline and c.blink == pen.blink and c.reverse == pen.reverse)


def pc_attribute(cell):
    """The PC attribute byte a colour cell shows (blanks: background only)."""
    p = cell.pen
    if p.fg is None and p.bg is None:
        return 0x07 | (0x80 if p.blink else 0)
    if isinstance(p.fg, tuple) or isinstance(p.bg, tuple):
        fg = PALETTE_256.index(p.fg[1]) if isinstance(p.fg, tuple) and p.fg[1] in PALETTE_256 else 7
        bg = PALETTE_256.index(p.bg[1]) if isinstance(p.bg, tuple) and p.bg[1] in PALETTE_256 else 0
        return (bg & 7) << 4 | (fg & 15) | (0x80 if p.blink else 0)
    fg = (p.fg if isinstance(p.fg, int) else 7) + (8 if p.bold and isinstance(p.fg, int) and p.fg < 8 else 0)
    bg = p.bg if isinstance(p.bg, int) else 0
    return (bg & 7) << 4 | (fg & 15) | (0x80 if p.blink else 0)


# The system call our programs wait in for the next key: ppoll (its x86-64
# number) without a time limit. A ppoll with a limit is a pause or an
# escape delay still running.
PPOLL = 271


def waits_for_key(pid):
    """Whether process `pid` waits for a key and for nothing else: every
    key it has read is decided, and the screen it drew has been sent."""
    try:
        fields = open("/proc/%d/syscall" % pid).read().split()
        return fields[0] == str(PPOLL) and int(fields[3], 16) == 0
    except (OSError, IndexError, ValueError):
        return False


def bytes_read(pid):
    """The bytes process `pid` has read so far (its terminal's and any file's)."""
    try:
        for line in open("/proc/%d/io" % pid):
            if line.startswith("rchar:"):
                return int(line.split()[1])
    except OSError:
        pass
    return 0


def wait_until(condition, what, timeout=15.0):
    end = time.time() + timeout
    while not condition():
        if time.time() > end:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.02)


def whole_file(path):
    """The text of `path` once a writer has ended it with its newline; None before."""
    try:
        text = open(path).read()
    except OSError:
        return None
    return text if text.endswith("\n") else None


class Pane:
    """One program in a fresh tmux server. The wrapper records the
    terminal's modes before and after the program and its exit status,
    then keeps the pane open so the last screen can be read. The wrapper's
    own messages (a shell's "Terminated" after an end by signal) go to a
    file, not the pane: the pane shows only what the program left."""

    def __init__(self, command, env=None, cwd=None, columns=80, rows=25, workdir=None):
        self.own_dir = workdir is None
        self.dir = workdir or tempfile.mkdtemp(prefix="tav-e2e-")
        os.chmod(self.dir, 0o755)
        self.socket = os.path.join(self.dir, "tmux.sock")
        conf = os.path.join(self.dir, "tmux.conf")
        with open(conf, "w") as f:
            f.write("set -g status off\nset -g escape-time 0\nset -g default-terminal tmux-256color\n"
                    "set -g history-limit 0\n")
        wrapper = os.path.join(self.dir, "wrapper.sh")
        with open(wrapper, "w") as f:
            f.write('#!/bin/sh\ntrap : INT QUIT\nstty -g > "$TAV_E2E/stty.before"\nexec 3>&2 2>"$TAV_E2E/wrapper.err"\n'
                    '("$@") 2>&3 3>&-\necho $? > "$TAV_E2E/status"\nstty -g > "$TAV_E2E/stty.after"\nexec sleep 600\n')
        os.chmod(wrapper, 0o755)
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8", "HOME": self.dir,
                    "TAV_E2E": self.dir, "TERM": "xterm-256color"}
        self.env.update(env or {})
        self.tmux_env = dict(os.environ)
        self.tmux_env.pop("TMUX", None)
        self.tmux_env["LANG"] = "C.UTF-8"
        args = ["new-session", "-d", "-x", str(columns), "-y", str(rows)]
        if cwd:
            args += ["-c", cwd]
        # The pane's environment is exactly ours: env -i and then the variables.
        inner = ["env", "-i"] + ["%s=%s" % kv for kv in self.env.items()] + [wrapper] + list(command)
        self.tmux(*args, "--", *inner)

    def tmux(self, *args, check=True):
        r = subprocess.run(["tmux", "-S", self.socket, "-f", os.path.join(self.dir, "tmux.conf")] + list(args),
                           env=self.tmux_env, capture_output=True, text=True, timeout=30)
        if check and r.returncode != 0:
            raise RuntimeError("tmux %s: %s" % (" ".join(args), r.stderr))
        return r.stdout

    def close(self):
        self.tmux("kill-server", check=False)
        if self.own_dir:
            shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # ---- keys
    def keys(self, *names, gap=0.08):
        """Each key on its own, with a gap longer than the escape delay, so
        that an Esc is never read together with the key after it."""
        for n in names:
            self.tmux("send-keys", "-t", "0", n)
            # After an Esc, long enough that the program has surely read it
            # on its own even on a busy machine.
            time.sleep(0.3 if n == "Escape" else gap)

    def wait_taken(self, pid, since, count, timeout=15.0):
        """Waits until process `pid` has read `count` bytes more than
        `since` (its bytes_read before the keys) and waits for the next key:
        it has taken every key sent and done what they ask."""
        wait_until(lambda: bytes_read(pid) >= since + count and waits_for_key(pid),
                   "the program to take %d bytes" % count, timeout)

    def wait_waiting_for_key(self, pid, timeout=15.0):
        """Waits until process `pid` waits for a key without a time limit
        (after a pause, say, that throws keys away)."""
        wait_until(lambda: waits_for_key(pid), "the program to wait for a key", timeout)

    def text(self, s):
        self.tmux("send-keys", "-t", "0", "-l", s)

    # ---- screen
    def capture_text(self):
        return self.tmux("capture-pane", "-p", "-e", "-N", "-t", "0")

    def screen(self):
        return parse_capture(self.capture_text())

    def row_text(self, row, screen=None):
        """Row `row` (1-based) as text."""
        s = screen or self.screen()
        return "".join(c.char for c in s[row - 1])

    def cursor(self):
        x, y, flag = self.tmux("display", "-p", "-t", "0", "#{cursor_x} #{cursor_y} #{cursor_flag}").split()
        return int(y) + 1, int(x) + 1, flag == "1"

    def wait_for(self, predicate, what, timeout=15.0):
        end = time.time() + timeout
        while True:
            s = self.screen()
            try:
                if predicate(s):
                    return s
            except IndexError:
                pass
            if time.time() > end:
                dump = "\n".join("".join(c.char for c in row).rstrip() for row in s)
                raise AssertionError("timed out waiting for %s; screen:\n%s" % (what, dump))
            time.sleep(0.05)

    def wait_for_text(self, row, text, timeout=15.0):
        return self.wait_for(lambda s: text in "".join(c.char for c in s[row - 1]), "%r on row %d" % (text, row),
                             timeout)

    # ---- the program
    def status(self, timeout=15.0):
        """The program's exit status, once it has ended."""
        path = os.path.join(self.dir, "status")
        # The wrapper writes the status, then the modes after the program.
        wait_until(lambda: whole_file(path) is not None, "the program's end", timeout)
        wait_until(lambda: whole_file(os.path.join(self.dir, "stty.after")) is not None,
                   "the terminal's modes after the program", timeout)
        return int(open(path).read())

    def terminal_restored(self):
        before = open(os.path.join(self.dir, "stty.before")).read()
        after = open(os.path.join(self.dir, "stty.after")).read()
        return before == after

    def program_pid(self, name, timeout=10.0):
        """The pid of the running program `name` in this pane."""
        end = time.time() + timeout
        shell = int(self.tmux("display", "-p", "-t", "0", "#{pane_pid}"))
        while time.time() < end:
            for pid in descendants(shell):
                try:
                    comm = open("/proc/%d/comm" % pid).read().strip()
                except OSError:
                    continue
                if comm == name[:15]:
                    return pid
            time.sleep(0.05)
        raise AssertionError("no process %s" % name)


def descendants(pid):
    children = []
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/children" % (pid, task)) as f:
                children += [int(c) for c in f.read().split()]
    except OSError:
        return []
    out = list(children)
    for c in children:
        out += descendants(c)
    return out
