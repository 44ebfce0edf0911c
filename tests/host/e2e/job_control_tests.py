"""Job control as a user at an interactive shell meets it, in tmux: Ctrl+Z
at each wait of each program stops it (state T, no processor time), gives
the terminal its modes and cursor back and the shell its prompt; fg takes
the terminal again, draws the whole screen as it was and the dialogue goes
on to an exact save; after SIGSTOP and SIGCONT, which it cannot see coming,
it draws the whole screen again. TAVFRESH stops and goes on with its child,
and passes a stop signal on to it. An end by signal leaves the cursor on a
fresh line below the screen.

The shell is dash: it leaves the terminal's modes as the program leaves
them, so a program that suspends with the terminal raw is seen."""

import os
import re
import signal
import subprocess
import time

from program_tests import Setup, editor_shown, expect_bar, interpreter, tavro_file
from reliability_signals import Cases, gone
from tav_support import TEXTS
from terminal import descendants

PROMPT = "tav$ "
# Records 48-83 after F1, 8, p on the default colours (Bright text 15 on 7).
BRIGHT_CHANGED = b"015007007001015001000003127023048023"


def proc_stat(pid):
    """(state, processor ticks) of process `pid`, or (None, 0) once it is gone."""
    try:
        fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    except OSError:
        return None, 0
    return fields[0], int(fields[11]) + int(fields[12])


def wait_state(pid, stopped, timeout=10.0):
    """Whether process `pid` reaches state T (stopped) or leaves it."""
    end = time.time() + timeout
    while time.time() < end:
        state, _ = proc_stat(pid)
        if state is not None and (state == "T") == stopped:
            return True
        time.sleep(0.02)
    return False


def stopped_problems(pids, ticks, watch=0.3):
    """What goes wrong while `pids` should stay stopped with processor
    ticks `ticks`: each look at them over `watch` seconds (a stop can only
    be watched, it shows no sign when it holds) ends at the first problem."""
    end = time.time() + watch
    while True:
        if [proc_stat(pid)[1] for pid in pids] != ticks:
            return ["processor time while stopped"]
        if any(proc_stat(pid)[0] != "T" for pid in pids):
            return ["did not stay stopped"]
        if time.time() > end:
            return []
        time.sleep(0.02)


def looks(cell):
    """What a cell shows: a blank only its background, underline and reverse video."""
    p = cell.pen
    if cell.char in (" ", "\u00a0"):
        return " ", p.bg, p.underline, p.reverse
    return cell.char, p.fg, p.bg, p.bold, p.underline, p.blink, p.reverse


def same_screen(a, b):
    return all(looks(x) == looks(y) for ra, rb in zip(a, b) for x, y in zip(ra, rb))


def last_drawn_row(screen):
    """The last row (1-based) with a character or a colour, 0 for none."""
    last = 0
    for y, row in enumerate(screen, 1):
        if any(c.char not in (" ", "\u00a0") or c.pen.bg is not None or c.pen.reverse for c in row):
            last = y
    return last


class Shell:
    """An interactive dash in a tmux pane, in the Setup's directory."""

    def __init__(self, setup, env=None):
        self.pane = setup.pane(["dash", "-i"], env=dict({"PS1": PROMPT}, **(env or {})))
        self.tty = self.pane.tmux("display", "-p", "-t", "0", "#{pane_tty}").strip()
        self.wait_prompt()
        self.cooked = self.modes()

    def close(self):
        for pid in descendants(int(self.pane.tmux("display", "-p", "-t", "0", "#{pane_pid}"))):
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        self.pane.close()

    def modes(self):
        return subprocess.run(["stty", "-g", "-F", self.tty], capture_output=True, text=True).stdout

    def run(self, command):
        self.pane.text(command)
        self.pane.keys("Enter")

    def at_prompt(self):
        row, column, _ = self.pane.cursor()
        return self.pane.row_text(row).startswith(PROMPT) and column == len(PROMPT) + 1

    def wait_prompt(self, timeout=10.0):
        end = time.time() + timeout
        while not self.at_prompt():
            if time.time() > end:
                raise AssertionError("no prompt; screen:\n" + "\n".join(
                    self.pane.row_text(r).rstrip() for r in range(1, 26)))
            time.sleep(0.05)


def ctrl_z(pane, pids):
    pane.keys("C-z")


def tstp_in_turn(*order):
    """kill -TSTP to the processes pids[i] for i in `order`, each stopped
    before the next is sent its signal."""
    def stop(pane, pids):
        for i in order:
            os.kill(pids[i], signal.SIGTSTP)
            if i != order[-1] and not wait_state(pids[i], True):
                raise AssertionError("process %d did not stop" % pids[i])
    return stop


def prompt_problems(shell):
    """The shell's prompt back, or why not."""
    try:
        shell.wait_prompt()
    except AssertionError as e:
        return [str(e)]
    return []


def suspend_and_resume(shell, pids, compare=True, stop=ctrl_z, through_bg=False):
    """`stop` (Ctrl+Z), the checks while stopped, fg (after bg, which
    stops the program again before it takes the terminal) and the checks
    after; the problems found."""
    pane = shell.pane
    before = pane.screen()
    cursor = pane.cursor()
    stop(pane, pids)
    problems = []
    if not all(wait_state(pid, True) for pid in pids):
        return ["not stopped: states %s" % [proc_stat(pid)[0] for pid in pids]]
    ticks = [proc_stat(pid)[1] for pid in pids]
    problems += prompt_problems(shell)
    problems += stopped_problems(pids, ticks)
    problems += [
        shell.modes() != shell.cooked and "the terminal's modes were not given back",
        not pane.cursor()[2] and "the cursor stays hidden at the prompt",
    ]
    if through_bg:
        shell.run("bg")
        problems += prompt_problems(shell)
        # bg lets the program run until it reaches for the terminal.
        problems += [
            not all(wait_state(pid, True) for pid in pids) and "not stopped again in the background",
            shell.modes() != shell.cooked and "the terminal taken from the background",
        ]
    shell.run("fg")
    if not all(wait_state(pid, False) for pid in pids):
        return problems + ["not going on after fg"]
    if compare:
        try:
            pane.wait_for(lambda s: same_screen(s, before), "the screen as before", timeout=10)
        except AssertionError as e:
            problems.append(str(e))
        problems.append(shell.modes() == shell.cooked and "the screen back, the terminal not taken again")
        if cursor[2] and pane.cursor() != cursor:
            problems.append("the cursor at %s, was at %s" % (pane.cursor(), cursor))
    return [p for p in problems if p]


# ---------------------------------------------------------------- situations
# Each: (name, programs, command, reach, finish, want): reach brings the
# program to its wait; finish ends the dialogue; want(before) is the file
# the run leaves.

def tavcolor_main(pane):
    pane.wait_for(editor_shown, "the editor screen")
    pane.wait_for_text(9, TEXTS.restore_line)


def tavcolor_row(pane):
    tavcolor_main(pane)
    pane.keys("F1")
    pane.wait_for_text(10, TEXTS.row_prompt + TEXTS.bright_text)


def tavcolor_column(pane):
    tavcolor_row(pane)
    pane.keys("8")
    pane.wait_for_text(11, TEXTS.column_prompt + TEXTS.bright_text)


def tavcolor_hold(pane):
    tavcolor_column(pane)
    pane.keys("p")
    pane.wait_for_text(10, TEXTS.bright_text + TEXTS.has_been_changed, timeout=1.5)


def tavcolor_saves_after(*keys):
    def finish(pane):
        pane.keys(*keys)
        s = pane.wait_for_text(9, TEXTS.restore_line, timeout=10)
        expect_bar(s, 1, 0x7F)
        pane.keys("Escape")
    return finish


def hit_any_key(pane):
    pane.wait_for(lambda s: any(TEXTS.hit_any_key in "".join(c.char for c in r) for r in s),
                  "the error report")


def tavcolor_failed_save(pane):
    tavcolor_main(pane)
    pane.keys("Escape")
    hit_any_key(pane)


def tavrokey_waiting(pane):
    pane.wait_for_text(15, TEXTS.key_now)


def tavrokey_failed_save(pane):
    tavrokey_waiting(pane)
    pane.keys("q")
    hit_any_key(pane)


def any_key(program):
    def finish(pane):
        pane.wait_waiting_for_key(pane.program_pid(program))  # the report's pause throws keys away
        pane.keys("x")
    return finish


def with_bright_changed(before):
    return before[:47] + BRIGHT_CHANGED + before[83:]


def with_trigger_q(before):
    return before[:18] + bytes([16]) + b"Q   " + before[23:]


FULL_DISK = "sh -c 'ulimit -f 0; exec ./%s'"
SITUATIONS = [
    ("TAVCOLOR at its main wait", "tavcolor", "./tavcolor", tavcolor_main, tavcolor_saves_after("F1", "8", "p"),
     with_bright_changed),
    ("TAVCOLOR at the row prompt", "tavcolor", "./tavcolor", tavcolor_row, tavcolor_saves_after("8", "p"),
     with_bright_changed),
    ("TAVCOLOR at the column prompt", "tavcolor", "./tavcolor", tavcolor_column, tavcolor_saves_after("p"),
     with_bright_changed),
    ("TAVCOLOR in the hold", "tavcolor", "./tavcolor", tavcolor_hold, tavcolor_saves_after(), with_bright_changed),
    ("TAVCOLOR at Hit any key", "tavcolor", FULL_DISK % "tavcolor", tavcolor_failed_save, any_key("tavcolor"),
     lambda b: b),
    ("TAVROKEY waiting for its key", "tavrokey", "./tavrokey", tavrokey_waiting, lambda pane: pane.keys("q"),
     with_trigger_q),
    ("TAVROKEY at Hit any key", "tavrokey", FULL_DISK % "tavrokey", tavrokey_failed_save, any_key("tavrokey"),
     lambda b: b),
]


def one_situation(bin_dir, situation, repeats=1, through_bg=False):
    name, program, command, reach, finish, want = situation
    setup = Setup(bin_dir, programs=("tavcolor", "tavrokey"), data=tavro_file())
    shell = Shell(setup)
    problems = []
    try:
        shell.run(command)
        reach(shell.pane)
        pid = shell.pane.program_pid(program)
        for i in range(repeats):
            found = suspend_and_resume(shell, [pid], compare=reach is not tavcolor_hold, through_bg=through_bg)
            problems += ["round %d: %s" % (i + 1, p) for p in found]
            if found:
                break
        if not problems:
            finish(shell.pane)
            if not gone(pid, timeout=10):
                problems.append("the program did not end")
            shell.wait_prompt()
            problems.append(shell.modes() != shell.cooked and "the terminal's modes after the end")
    except AssertionError as e:
        problems.append(str(e))
    finally:
        shell.close()
    after = setup.read()
    problems.append(after != want(setup.before) and "the file holds %r" % after)
    return problems


def tavfresh_with_its_child(bin_dir, stop=ctrl_z, through_bg=False):
    """TAVFRESH in another directory than TAVCOLOR's, so that TAVCOLOR opens
    its editor under it; `stop` (Ctrl+Z) stops both, fg goes on with both."""
    setup = Setup(bin_dir, programs=("tavfresh", "tavcolor"), data=tavro_file())
    elsewhere = os.path.join(setup.root, "elsewhere")
    os.mkdir(elsewhere)
    shell = Shell(setup, env={"COMSPEC": interpreter(setup), "PATH": setup.dir + ":" + os.environ["PATH"]})
    problems = []
    try:
        shell.run("cd %s && %s/tavfresh" % (elsewhere, setup.dir))
        tavcolor_main(shell.pane)
        pids = [shell.pane.program_pid("tavfresh"), shell.pane.program_pid("tavcolor")]
        problems += suspend_and_resume(shell, pids, stop=stop, through_bg=through_bg)
        if not problems:
            tavcolor_saves_after("F1", "8", "p")(shell.pane)
            problems += [not gone(pid, timeout=10) and "process %d did not end" % pid for pid in pids]
            shell.wait_prompt()
            problems.append(shell.modes() != shell.cooked and "the terminal's modes after the end")
    except AssertionError as e:
        problems.append(str(e))
    finally:
        shell.close()
    problems.append(setup.read() != with_bright_changed(setup.before) and "TAVCOLOR's file holds %r" % setup.read())
    return problems


def job_control_cases():
    """(name, run(bin_dir) -> problems) of every job-control case."""
    cases = [("%s, Ctrl+Z and fg" % s[0], lambda bin_dir, s=s: one_situation(bin_dir, s)) for s in SITUATIONS]
    cases += [
        ("TAVCOLOR at its main wait, Ctrl+Z and fg 20 times", lambda bin_dir: one_situation(bin_dir, SITUATIONS[0], 20)),
        ("TAVCOLOR at its main wait, Ctrl+Z, bg and fg",
         lambda bin_dir: one_situation(bin_dir, SITUATIONS[0], through_bg=True)),
        ("TAVFRESH and its child, Ctrl+Z and fg", tavfresh_with_its_child),
        ("TAVFRESH and its child, Ctrl+Z, bg and fg", lambda bin_dir: tavfresh_with_its_child(bin_dir, through_bg=True)),
    ]
    # TAVFRESH stops only after TAVCOLOR has given the terminal back: sent
    # to TAVFRESH alone, the stop reaches TAVCOLOR through it; TAVCOLOR
    # stopped first, TAVFRESH follows.
    for name, order in (("TAVFRESH alone", (0,)), ("TAVCOLOR, then TAVFRESH", (1, 0))):
        cases.append(("TAVFRESH and its child, kill -TSTP to %s and fg" % name,
                      lambda bin_dir, order=order: tavfresh_with_its_child(bin_dir, tstp_in_turn(*order))))
    return cases


def run_job_control_cases(bin_dir, cases):
    results = Cases("job control cases")
    for name, run in cases:
        results.check(name, run(bin_dir))
    results.report()


def case_test_name(case_name):
    """A case's name as a test name: reliability_job_control.tavcolor_at_its_main_wait_ctrl_z_and_fg."""
    return "reliability_job_control." + "_".join(re.findall("[a-z0-9]+", case_name.lower()))


# ---------------------------------------------------------------- TAVFRESH as a parent

def tavfresh_parent_case(bin_dir, strike):
    """TAVFRESH with TAVCOLOR's editor running under it; `strike(tavfresh,
    tavcolor)` sends the signal and returns the exit status TAVFRESH must end
    with. Then: no process left, the terminal's modes as before TAVFRESH."""
    setup = Setup(bin_dir, programs=("tavfresh", "tavcolor"), data=tavro_file())
    elsewhere = os.path.join(setup.root, "elsewhere")
    os.mkdir(elsewhere)
    env = {"COMSPEC": interpreter(setup), "PATH": setup.dir + ":" + os.environ["PATH"]}
    problems = []
    with setup.pane(["sh", "-c", "cd %s && exec %s/tavfresh" % (elsewhere, setup.dir)], env=env) as pane:
        try:
            tavcolor_main(pane)
            fresh, color = pane.program_pid("tavfresh"), pane.program_pid("tavcolor")
            want = strike(fresh, color)
            status = pane.status()
            problems += [
                status != want and "exit status %d, want %d" % (status, want),
                not pane.terminal_restored() and "the terminal's modes were not given back",
                not gone(fresh) and "TAVFRESH is still there",
                not gone(color) and "TAVCOLOR is still there",
            ]
        except AssertionError as e:
            problems.append(str(e))
    problems.append(setup.read() != setup.before and "TAVCOLOR's file changed")
    return problems


def signal_to(sig):
    def strike(fresh, color):
        os.kill(fresh, sig)
        return 128 + sig
    return strike


def kill_child(fresh, color):
    os.kill(color, signal.SIGKILL)  # leaves the terminal raw
    return 1  # the interpreter (TAVCOLOR, exec'd) was killed: nothing was reset


def test_reliability_tavfresh_parent(bin_dir):
    cases = Cases("parent cases")
    for name, strike in (("SIGTERM", signal_to(signal.SIGTERM)), ("SIGHUP", signal_to(signal.SIGHUP)),
                         ("SIGKILL to the child", kill_child)):
        cases.check("TAVFRESH with a running child, %s" % name, tavfresh_parent_case(bin_dir, strike))
    cases.report()


# ---------------------------------------------------------------- the cursor after an end by signal

def test_reliability_cursor_after_signal(bin_dir):
    cases = Cases("end by signal cursor cases")
    reaches = (("TAVCOLOR at its main wait", "tavcolor", tavcolor_main),
               ("TAVCOLOR at the row prompt", "tavcolor", tavcolor_row),
               ("TAVROKEY waiting for its key", "tavrokey", tavrokey_waiting))
    for name, program, reach in reaches:
        for sig in (signal.SIGINT, signal.SIGTERM):
            setup = Setup(bin_dir, programs=("tavcolor", "tavrokey"), data=tavro_file())
            with setup.pane(["./" + program]) as pane:
                reach(pane)
                last = last_drawn_row(pane.screen())
                os.kill(pane.program_pid(program), sig)
                pane.status()
                want = (min(last + 1, 25), 1)
                where = pane.cursor()[:2]
                problems = [where != want and "the cursor at %s, want %s" % (where, want)]
                if last == 25:
                    problems.append(last_drawn_row(pane.screen()) != 24 and "the screen did not move up a line")
            cases.check("%s, %s" % (name, signal.Signals(sig).name), problems)
    cases.report()


# ---------------------------------------------------------------- a stop that no handler sees

def test_reliability_screen_back_after_sigstop_and_sigcont(bin_dir):
    """SIGSTOP stops a program without a word to it; what the terminal shows
    meanwhile is written over; SIGCONT alone tells it, and it draws its
    whole screen again."""
    cases = Cases("stop and continue cases")
    for name, program, reach in (("TAVCOLOR at its main wait", "tavcolor", tavcolor_main),
                                 ("TAVCOLOR at the row prompt", "tavcolor", tavcolor_row),
                                 ("TAVROKEY waiting for its key", "tavrokey", tavrokey_waiting)):
        setup = Setup(bin_dir, programs=("tavcolor", "tavrokey"), data=tavro_file())
        with setup.pane(["./" + program]) as pane:
            reach(pane)
            before = pane.screen()
            pid = pane.program_pid(program)
            os.kill(pid, signal.SIGSTOP)
            problems = [not wait_state(pid, True) and "not stopped"]
            tty = pane.tmux("display", "-p", "-t", "0", "#{pane_tty}").strip()
            with open(tty, "w") as terminal:
                terminal.write("\x1b[0m\x1b[2J\x1b[H" + "written over the stopped program\r\n" * 3)
            pane.wait_for(lambda s: not same_screen(s, before), "the pane written over")
            os.kill(pid, signal.SIGCONT)
            try:
                pane.wait_for(lambda s: same_screen(s, before), "the screen as before", timeout=10)
            except AssertionError as e:
                problems.append(str(e))
        cases.check(name, problems)
    cases.report()


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}
# Each job-control case is a test of its own, so that they run side by side.
TESTS.update({case_test_name(name): lambda bin_dir, case=(name, run): run_job_control_cases(bin_dir, [case])
              for name, run in job_control_cases()})
# All of them in one run, with one figure: by name, not listed as a test.
GROUPS = {"reliability_job_control": lambda bin_dir: run_job_control_cases(bin_dir, job_control_cases())}
