"""End-to-end tests of the Linux machine with its probe program: the
display, the keyboard, the error report and the program's end."""

import os
import shutil
import signal
import subprocess
import time

from tav_support import TEXTS, report_text
from terminal import CP437, Pane, cell_matches


def probe_pane(bin_dir, env=None, command=None, **kw):
    pane = Pane(command or [os.path.join(bin_dir, "tav_probe")], env=env, **kw)
    pane.wait_for_text(11, "Press keys")
    return pane


def check_page(pane, depth):
    """Rows 2-9 hold PC character and attribute i at column 1 + i mod 32."""
    s = pane.screen()
    bad = []
    for i in range(256):
        cell = s[1 + i // 32][i % 32]
        if not cell_matches(cell, i, i, depth):
            bad.append("%d: %r" % (i, cell))
    assert not bad, "cells drawn wrong at %s colours: %s" % (depth, "; ".join(bad[:8]))
    assert cell_matches(s[24][79], ord("Z"), 0x1E, depth), "last cell: %r" % s[24][79]


def test_colour_page(bin_dir):
    with probe_pane(bin_dir) as pane:
        assert pane.row_text(1).startswith("Key probe: colour")
        check_page(pane, "256")


def test_eight_colour_page(bin_dir):
    with probe_pane(bin_dir, env={"TERM": "xterm"}) as pane:
        check_page(pane, "8")


def test_truecolor_page(bin_dir):
    with probe_pane(bin_dir, env={"COLORTERM": "truecolor"}) as pane:
        check_page(pane, "truecolor")
        assert pane.screen()[1][6].pen.fg == 6, "brown is the PC's #AA5500"


def test_monochrome_page(bin_dir):
    with probe_pane(bin_dir, env={"TERM": "vt100"}) as pane:
        assert pane.row_text(1).startswith("Key probe: monochrome")
        check_page(pane, "mono")


# tmux key name -> what the probe logs for it: C and the character code,
# or X and the extended code.
KEYS = [
    ("F1", "X 059"), ("F2", "X 060"), ("F5", "X 063"), ("F10", "X 068"), ("F11", "X 133"), ("F12", "X 134"),
    ("S-F1", "X 084"), ("C-F2", "X 095"), ("M-F3", "X 106"), ("M-F10", "X 113"), ("S-F12", "X 136"),
    ("Up", "X 072"), ("Down", "X 080"), ("Left", "X 075"), ("Right", "X 077"), ("Home", "X 071"),
    ("End", "X 079"), ("PPage", "X 073"), ("NPage", "X 081"), ("IC", "X 082"), ("DC", "X 083"),
    ("C-Left", "X 115"), ("M-Up", "X 152"), ("BSpace", "C 008"), ("Enter", "C 013"), ("Tab", "C 009"),
    ("BTab", "X 015"), ("C-a", "C 001"), ("C-z", None), ("M-a", "X 030"), ("M-1", "X 120"), ("M-0", "X 129"),
    ("Escape", "C 027"), ("x", "C 120"), ("Q", "C 081"),
]


def logged(pane):
    """The probe's key log: the last twelve entries, by number."""
    s = pane.screen()
    entries = {}
    for row in range(12, 24):
        text = "".join(c.char for c in s[row - 1])[:10]
        if text.startswith("#"):
            entries[int(text[1:4])] = text[5:10]
    return entries


def test_keys(bin_dir):
    keys = [k for k in KEYS if k[1] is not None]
    with probe_pane(bin_dir) as pane:
        count = 0
        for start in range(0, len(keys), 10):
            batch = keys[start:start + 10]
            pane.keys(*[k for k, _ in batch])
            count += len(batch)
            pane.wait_for(lambda s: count in logged(pane), "key %d in the log" % count)
            log = logged(pane)
            for i, (key, want) in enumerate(batch):
                got = log.get(count - len(batch) + 1 + i)
                assert got == want, "%s gave %s, not %s" % (key, got, want)
        pane.text("\u00e9")  # typed as UTF-8, taken as the PC's character 130
        pane.wait_for(lambda s: logged(pane).get(count + 1) == "C 130", "e acute")


def test_escape_is_told_from_function_and_alt_keys(bin_dir):
    with probe_pane(bin_dir) as pane:
        # Esc, then a moment later the letter: two keys. Alt+a and F2 each
        # begin with an Esc and are single keys.
        pane.keys("Escape", "a", "M-a", "F2", "Escape", "Escape")
        pane.wait_for(lambda s: 6 in logged(pane), "six keys")
        log = logged(pane)
        assert [log[i] for i in range(1, 7)] == ["C 027", "C 097", "X 030", "X 060", "C 027", "C 027"], log


def test_end_leaves_screen_and_cooked_terminal(bin_dir):
    with probe_pane(bin_dir) as pane:
        pane.keys("z", "q")
        assert pane.status() == 0
        assert pane.terminal_restored(), "the terminal's modes are given back"
        s = pane.screen()
        assert pane.row_text(1, s).startswith("Key probe"), "the last screen stays"
        check_page(pane, "256")
        assert pane.cursor()[2], "the cursor is shown again"


def test_error_report(bin_dir):
    with probe_pane(bin_dir) as pane:
        pane.keys("e")
        pane.wait_for(lambda s: any(TEXTS.hit_any_key in "".join(c.char for c in r) for r in s),
                      "the report's last line")
        text = [pane.row_text(r) for r in range(1, 26)]
        assert any(report_text(TEXTS.illegal_function_call, "TAVPROBE", "0002:0010") in t for t in text), text
        # Keys typed during the report's pause are thrown away; then it waits for one.
        pane.wait_waiting_for_key(pane.program_pid("tav_probe"))
        pane.keys("x")
        assert pane.status() == 1
        assert pane.terminal_restored()


def stop_while_waiting(bin_dir, how, status):
    with probe_pane(bin_dir) as pane:
        pid = pane.program_pid("tav_probe")
        if how == "C-c":
            pane.keys("C-c")
        else:
            os.kill(pid, how)
        assert pane.status() == status, "exit status 128 + signal"
        assert pane.terminal_restored(), "the terminal's modes are given back"
        moved_up_for_the_prompt(pane)
        assert pane.cursor()[2], "the cursor is shown again"


def moved_up_for_the_prompt(pane, shell_lines=0):
    # The probe draws into the last cell of the page: after an end by
    # signal the last screen stays, one line up, the cursor on a fresh line
    # (below what the shell says about the end, if anything).
    assert pane.row_text(10 - shell_lines).startswith("Press keys"), "the last screen stays, one line up"
    assert pane.cursor()[:2] == (25, 1), "the cursor on a fresh line"


def test_sigterm(bin_dir):
    stop_while_waiting(bin_dir, signal.SIGTERM, 143)


def test_sighup(bin_dir):
    stop_while_waiting(bin_dir, signal.SIGHUP, 129)


def test_ctrl_c(bin_dir):
    stop_while_waiting(bin_dir, "C-c", 130)


def test_crash_signal(bin_dir):
    # A crash still gives the terminal back before the program dies of it.
    with probe_pane(bin_dir) as pane:
        os.kill(pane.program_pid("tav_probe"), signal.SIGSEGV)
        assert pane.status() != 0
        assert pane.terminal_restored(), "the terminal's modes are given back"
        text = "\n".join(pane.row_text(r) for r in range(1, 26))
        if "Sanitizer" not in text:  # a checked build reports the crash over the screen
            moved_up_for_the_prompt(pane)  # the shell's "Segmentation fault" goes to the wrapper's file


def test_resize(bin_dir):
    with probe_pane(bin_dir) as pane:
        pane.tmux("resize-window", "-t", "0", "-x", "40", "-y", "10")
        pane.keys("F1")
        s = pane.wait_for(lambda s: "".join(c.char for c in s[0][:17]) == "Key probe: colour", "small screen")
        pane.tmux("resize-window", "-t", "0", "-x", "80", "-y", "25")
        pane.keys("F2")
        pane.wait_for(lambda s: 2 in logged(pane), "the second key")
        check_page(pane, "256")
        pane.keys("q")
        assert pane.status() == 0


def test_hold_on_the_clock(bin_dir):
    with probe_pane(bin_dir) as pane:
        start = time.time()
        pane.keys("h")
        pane.wait_for_text(25, "held", timeout=10)
        took = time.time() - start
        assert took >= 1.9, "the hold lasted %.2f s" % took
        pane.keys("q")
        assert pane.status() == 0


def test_redirected_input(bin_dir):
    probe = os.path.join(bin_dir, "tav_probe")
    # One byte per key stroke; the end of the input ends the program.
    with Pane(["sh", "-c", "printf 'ab\\033' | %s" % probe]) as pane:
        assert pane.status() == 0
        log = logged(pane)
        assert [log.get(i) for i in (1, 2, 3)] == ["C 097", "C 098", "C 027"], log
        assert pane.terminal_restored()


def test_redirected_output(bin_dir):
    probe = os.path.join(bin_dir, "tav_probe")
    with Pane(["sh", "-c", '%s > "$TAV_E2E/out"' % probe]) as pane:
        pane.wait_for_text(11, "Press keys")
        pane.keys("e")
        assert pane.status() == 1, "no wait for a key when the report goes to a file"
        report = open(os.path.join(pane.dir, "out"), "rb").read()
        line = report_text(TEXTS.illegal_function_call, "TAVPROBE", "0002:0010")
        assert report == ("\n" + line + "\n").encode(), report


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}
