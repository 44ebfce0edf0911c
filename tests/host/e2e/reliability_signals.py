"""Signals and terminal faults under TAVCOLOR and TAVROKEY in a real
terminal (tmux): SIGTERM, SIGHUP, SIGINT and SIGQUIT while a program waits
for a key and during TAVCOLOR's hold; the terminal closed under the program,
with its hangup signal and with that signal ignored (the terminal then only
answers EIO or end of file); standard input at its end and closed; a storm
of window resizes. After each: the terminal's modes are given back, the
settings file is as it was (or holds exactly the one save asked for) and the
process is gone."""

import os
import signal
import time

from program_tests import Setup, editor_shown, expect_bar, tavro_file
from tav_support import TEXTS
from terminal import Pane


def gone(pid, timeout=5.0):
    """Whether process `pid` has ended (a zombie counts as ended)."""
    end = time.time() + timeout
    while time.time() < end:
        try:
            state = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()[0]
        except OSError:
            return True
        if state in ("Z", "X"):
            return True
        time.sleep(0.05)
    return False


def cpu_seconds(pid):
    try:
        fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    except OSError:
        return 0.0
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


# ---------------------------------------------------------------- situations
# Each brings a program to the point where the fault strikes and returns
# (program name, pane); the file is the Setup's.

def tavcolor_main_prompt(pane):
    pane.wait_for(editor_shown, "the editor screen")
    pane.wait_for_text(9, TEXTS.restore_line)
    return "tavcolor"


def tavcolor_row_prompt(pane):
    tavcolor_main_prompt(pane)
    pane.keys("F1")
    pane.wait_for_text(10, TEXTS.row_prompt + TEXTS.bright_text)
    return "tavcolor"


def tavcolor_hold(pane):
    tavcolor_main_prompt(pane)
    pane.keys("F1", "8", "p")
    pane.wait_for_text(10, TEXTS.bright_text + TEXTS.has_been_changed, timeout=1.5)
    return "tavcolor"


def tavrokey_waiting(pane):
    pane.wait_for_text(15, TEXTS.key_now)
    return "tavrokey"


SITUATIONS = [
    ("TAVCOLOR at the main prompt", "tavcolor", tavcolor_main_prompt),
    ("TAVCOLOR at the row prompt", "tavcolor", tavcolor_row_prompt),
    ("TAVCOLOR during the hold", "tavcolor", tavcolor_hold),
    ("TAVROKEY waiting for its key", "tavrokey", tavrokey_waiting),
]
SIGNALS = [signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT]


def new_setup(bin_dir):
    return Setup(bin_dir, programs=("tavcolor", "tavrokey"), data=tavro_file())


class Cases:
    """Counts the cases and collects what went wrong."""

    def __init__(self, what):
        self.what = what
        self.passed = 0
        self.failures = []

    def check(self, name, problems):
        problems = [p for p in problems if p]
        if problems:
            self.failures.append("%s: %s" % (name, "; ".join(problems)))
        else:
            self.passed += 1

    def report(self):
        total = self.passed + len(self.failures)
        print("%s: %d of %d cases passed" % (self.what, self.passed, total))
        assert not self.failures, "\n".join(self.failures)


def test_reliability_signals(bin_dir):
    cases = Cases("signal cases")
    for name, program, situation in SITUATIONS:
        for sig in SIGNALS:
            setup = new_setup(bin_dir)
            with setup.pane(["./" + program]) as pane:
                situation(pane)
                pid = pane.program_pid(program)
                os.kill(pid, sig)
                status = pane.status()
                problems = [
                    status != 128 + sig and "exit status %d, want %d" % (status, 128 + sig),
                    not pane.terminal_restored() and "the terminal's modes were not given back",
                    not pane.cursor()[2] and "the cursor stays hidden",
                    not gone(pid) and "the process is still there",
                ]
            problems.append(setup.read() != setup.before and "the file changed")
            cases.check("%s, %s" % (name, signal.Signals(sig).name), problems)
    cases.report()


def test_reliability_terminal_faults(bin_dir):
    cases = Cases("terminal fault cases")
    # The terminal closed under a waiting program: with its hangup signal,
    # and with that signal ignored, when only the terminal's EIO and end of
    # file tell that it is gone.
    for name, program, situation in (SITUATIONS[0], SITUATIONS[2], SITUATIONS[3]):
        for ignored in (False, True):
            setup = new_setup(bin_dir)
            command = ["sh", "-c", "trap '' HUP; exec ./%s" % program] if ignored else ["./" + program]
            pane = setup.pane(command)
            try:
                situation(pane)
                pid = pane.program_pid(program)
                pane.tmux("kill-server", check=False)
                ended = gone(pid, timeout=5.0)
                spent = cpu_seconds(pid) if not ended else 0.0
            finally:
                pane.close()
                if not gone(pid, timeout=0.1):
                    os.kill(pid, signal.SIGKILL)  # ours, left running: it must not outlive the test
            problems = [not ended and "the process is still there (%.1f s of processor time)" % spent,
                        setup.read() != setup.before and "the file changed"]
            cases.check("%s, terminal closed%s" % (name, ", hangup ignored" if ignored else ""), problems)

    # Standard input at its end and closed: the program ends at its first
    # key wait as at the end of redirected input, writing nothing.
    for program, ready in (("tavcolor", editor_shown), ("tavrokey", None)):
        for how, redirect in (("at its end", "< /dev/null"), ("closed", "<&-")):
            setup = new_setup(bin_dir)
            with setup.pane(["sh", "-c", "exec ./%s %s" % (program, redirect)]) as pane:
                try:
                    status = pane.status(timeout=5)
                except AssertionError as e:
                    problems = [str(e)]
                else:
                    problems = [status != 0 and "exit status %d" % status,
                                not pane.terminal_restored() and "the terminal's modes were not given back"]
                    if ready is not None:
                        problems.append(not ready(pane.screen()) and "the editor screen was not drawn")
            problems.append(setup.read() != setup.before and "the file changed")
            cases.check("%s, standard input %s" % (program, how), problems)

    # A storm of resizes while TAVCOLOR waits and holds: it draws its screen
    # whole again, and takes the keys that follow as ever.
    for then in ("Esc", "SIGTERM"):
        setup = new_setup(bin_dir)
        with setup.pane(["./tavcolor"]) as pane:
            tavcolor_main_prompt(pane)
            pid = pane.program_pid("tavcolor")
            pane.keys("F1", "8")
            storm(pane, pid, 40)
            pane.keys("p")
            storm(pane, pid, 20)
            pane.tmux("resize-window", "-t", "0", "-x", "80", "-y", "25")
            s = pane.wait_for_text(9, TEXTS.restore_line, timeout=10)
            problems = []
            try:
                expect_bar(s, 1, 0x7F)
                expect_bar(s, 2, 0x17)
            except AssertionError as e:
                problems.append("after the storm: %s" % e)
            if then == "Esc":
                pane.keys("Escape")
                want_status = 0
            else:
                os.kill(pid, signal.SIGTERM)
                want_status = 128 + signal.SIGTERM
            status = pane.status()
            problems += [status != want_status and "exit status %d, want %d" % (status, want_status),
                         not pane.terminal_restored() and "the terminal's modes were not given back",
                         not gone(pid) and "the process is still there"]
        after = setup.read()
        if then == "Esc":
            want = bytearray(setup.before)
            want[47:83] = b"015007007001015001000003127023048023"
            problems.append(after != bytes(want) and "the file holds %r" % after[47:83])
        else:
            problems.append(after != setup.before and "the file changed")
        cases.check("resize storm, then %s" % then, problems)
    cases.report()


def storm(pane, pid, count):
    sizes = [(40, 10), (132, 50), (20, 5), (80, 25), (81, 26), (79, 24)]
    for i in range(count):
        x, y = sizes[i % len(sizes)]
        pane.tmux("resize-window", "-t", "0", "-x", str(x), "-y", str(y))
        os.kill(pid, signal.SIGWINCH)


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}
