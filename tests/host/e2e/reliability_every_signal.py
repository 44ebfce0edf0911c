"""Every signal that ends TAVCOLOR and TAVROKEY, at each of their waits, in
a real terminal (tmux): the signals nobody here sends (SIGUSR1, timers,
SIGIO, SIGPWR, the limits, SIGSYS, the real-time ones) and the faults
(SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP) sent from outside.
After each: the terminal's modes as before, the cursor shown at the start
of a fresh line below the program's text, the settings file as it was, and
the program ended by that very signal, as its parent saw it."""

import os
import signal

from reliability_signals import SITUATIONS, Cases, gone, new_setup

# The program under a parent that notes how it ended: the signal that
# ended it (0 for an exit), with core dumps off.
RUNNER = r"""
import os, resource, subprocess, sys
resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
code = subprocess.run(sys.argv[1:]).returncode
with open(os.path.join(os.environ["TAV_E2E"], "ended_by"), "w") as f:
    f.write(str(-code if code < 0 else 0))
sys.exit(128 - code if code < 0 else code)
"""

SIGNALS = [signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGVTALRM, signal.SIGPROF, signal.SIGIO,
           signal.SIGPWR, signal.SIGXCPU, signal.SIGXFSZ, signal.SIGSYS, signal.SIGSEGV, signal.SIGBUS,
           signal.SIGFPE, signal.SIGILL, signal.SIGABRT, signal.SIGTRAP, signal.SIGRTMIN + 2]


def signal_name(sig):
    try:
        return signal.Signals(sig).name
    except ValueError:
        return "SIGRTMIN+%d" % (sig - signal.SIGRTMIN)


def text_rows(screen):
    """The rows (1-based) that hold a character."""
    return [y for y, row in enumerate(screen, 1) if any(c.char not in (" ", "\u00a0") for c in row)]


def prompt_problems(before, after, cursor):
    """The cursor at the start of an empty row below all the text that
    stood on the screen (which may have moved up by one line), or why not."""
    row, column, shown = cursor
    problems = [not shown and "the cursor stays hidden", column != 1 and "the cursor in column %d" % column]
    last_text = "".join(c.char for c in before[text_rows(before)[-1] - 1]).strip()
    rows_with_it = [y for y in text_rows(after) if "".join(c.char for c in after[y - 1]).strip() == last_text]
    if not rows_with_it:
        problems.append("the program's last row of text is gone")
    elif row <= rows_with_it[-1]:
        problems.append("the cursor on row %d, not below the program's text (row %d)" % (row, rows_with_it[-1]))
    if row in text_rows(after):
        problems.append("the cursor's row %d is not empty" % row)
    return problems


def every_signal_at(bin_dir, situation_name):
    name, program, situation = next(s for s in SITUATIONS if s[0] == situation_name)
    cases = Cases("signals ending %s" % name)
    for sig in SIGNALS:
        setup = new_setup(bin_dir)
        with setup.pane(["python3", "-c", RUNNER, "./" + program]) as pane:
            situation(pane)
            pid = pane.program_pid(program)
            before = pane.screen()
            os.kill(pid, sig)
            status = pane.status()
            ended_by = int(open(os.path.join(pane.dir, "ended_by")).read())
            after = pane.screen()
            checked = any("Sanitizer" in "".join(c.char for c in row) for row in after)
            problems = [
                not checked and ended_by != sig and "ended by signal %d, not by %s" % (ended_by, signal_name(sig)),
                not checked and status != 128 + sig and "exit status %d, want %d" % (status, 128 + sig),
                not pane.terminal_restored() and "the terminal's modes were not given back",
                not gone(pid) and "the process is still there",
            ]
            if not checked:  # a checked build reports a fault over the screen
                problems += prompt_problems(before, after, pane.cursor())
        problems.append(setup.read() != setup.before and "the file changed")
        cases.check("%s, %s" % (name, signal_name(sig)), problems)
    cases.report()


def test_reliability_every_signal_tavcolor_main_prompt(bin_dir):
    every_signal_at(bin_dir, "TAVCOLOR at the main prompt")


def test_reliability_every_signal_tavcolor_row_prompt(bin_dir):
    every_signal_at(bin_dir, "TAVCOLOR at the row prompt")


def test_reliability_every_signal_tavcolor_hold(bin_dir):
    every_signal_at(bin_dir, "TAVCOLOR during the hold")


def test_reliability_every_signal_tavrokey_waiting(bin_dir):
    every_signal_at(bin_dir, "TAVROKEY waiting for its key")


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}
