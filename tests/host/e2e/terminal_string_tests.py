"""Terminal replies and long sequences typed into the programs in tmux
(send-keys -H, the bytes as one burst): OSC, DCS, APC, PM and SOS strings
and control sequences that name no key change nothing on the screen or in
the file; the keys after them work as ever, and Esc followed at once by F1
is Esc, then F1."""

import time

from program_tests import Setup, tavro_file
from job_control_tests import BRIGHT_CHANGED, same_screen, tavcolor_main
from reliability_signals import Cases

# Each carries bytes that would be keys of the dialogues: R, digits, letters.
STRINGS = [
    ("an OSC colour reply ended by ST", b"\x1b]11;rgb:0000/0000/0000\x1b\\"),
    ("an OSC title ended by BEL", b"\x1b]0;title 1 r\x07"),
    ("a DCS reply", b"\x1bP1$r0;1;5m\x1b\\"),
    ("an APC string", b"\x1b_Gi=31;OK r 1\x1b\\"),
    ("a PM string", b"\x1b^privacy 1 r\x1b\\"),
    ("a SOS string", b"\x1bXstring 1 r\x1b\\"),
    ("a CSI of 255 parameter bytes", b"\x1b[" + b"1;" * 127 + b"1m"),
    ("a CSI with a private marker", b"\x1b[?1;2c"),
    ("a mode report with an intermediate", b"\x1b[1;2$y"),
    ("an SS3 with a long number", b"\x1bO" + b"1" * 40 + b"z"),
]


def send_bytes(pane, data):
    pane.tmux("send-keys", "-t", "0", "-H", *("%02x" % b for b in data))


def unchanged_after_each(pane, where, cases):
    """Sends each string; the screen must stay as it is."""
    for name, data in STRINGS:
        before = pane.screen()
        send_bytes(pane, data)
        time.sleep(0.25)
        after = pane.screen()
        cases.check("%s, %s" % (where, name), [not same_screen(before, after) and "the screen changed"])


def tavcolor_run(bin_dir, cases):
    setup = Setup(bin_dir, data=tavro_file())
    with setup.pane(["./tavcolor"]) as pane:
        tavcolor_main(pane)
        # A change first: an "r" taken from a string would undo it.
        pane.keys("F1", "8", "p")
        pane.wait_for_text(10, "Bright text has been changed.")
        pane.wait_for_text(9, "Press R to retrieve the colors", timeout=10)
        unchanged_after_each(pane, "TAVCOLOR at its main wait", cases)
        pane.keys("F1")
        pane.wait_for_text(10, "Enter the row (1-8) for    : Bright text")
        unchanged_after_each(pane, "TAVCOLOR at the row prompt", cases)
        # Esc, then F1 in one burst: the prompt is left and asked again.
        send_bytes(pane, b"\x1b\x1bOQ")
        pane.wait_for_text(10, "Enter the row (1-8) for    : Normal text")
        pane.keys("Escape")
        pane.wait_for_text(9, "Press R to retrieve the colors")
        pane.keys("Escape")
        status = pane.status()
    after = setup.read()
    want = setup.before[:47] + BRIGHT_CHANGED + setup.before[83:]
    cases.check("TAVCOLOR after them all: Esc then F2 in one burst, the save",
                [status != 0 and "exit status %d" % status, after != want and "the file holds %r" % after[47:83]])


def tavrokey_run(bin_dir, cases):
    setup = Setup(bin_dir, programs=("tavrokey",), data=tavro_file(trigger=b"\x10Q   "))
    with setup.pane(["./tavrokey"]) as pane:
        pane.wait_for_text(15, "Press the key now...")
        unchanged_after_each(pane, "TAVROKEY waiting for its key", cases)
        send_bytes(pane, b"\x1b\x1bOP")  # Esc, ignored, then F1
        pane.wait_for_text(19, "The trigger key is now <F1>")
        status = pane.status()
    after = setup.read()
    want = setup.before[:18] + bytes([104]) + b"F1  " + setup.before[23:]
    cases.check("TAVROKEY after them all: Esc then F1 in one burst",
                [status != 0 and "exit status %d" % status, after != want and "the file holds %r" % after[18:23]])


def test_reliability_terminal_strings(bin_dir):
    cases = Cases("terminal string cases")
    tavcolor_run(bin_dir, cases)
    tavrokey_run(bin_dir, cases)
    cases.report()


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}
