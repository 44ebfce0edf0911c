"""Terminal replies and long sequences typed into the programs in tmux
(send-keys -H, the bytes as one burst): OSC, DCS, APC, PM and SOS strings
and control sequences that name no key change nothing on the screen or in
the file; the keys after them work as ever, and Esc followed at once by F1
is Esc, then F1. And a terminal that cannot move its cursor: the programs
refuse it in one line."""

import os
import subprocess

from program_tests import Setup, tavro_file
from job_control_tests import BRIGHT_CHANGED, same_screen, tavcolor_main
from reliability_signals import Cases
from tav_support import TEXTS
from terminal import bytes_read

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


def unchanged_after_each(pane, program, where, cases):
    """Sends each string; once `program` has read it and waits for the next
    key, the screen must be as it was."""
    pid = pane.program_pid(program)
    for name, data in STRINGS:
        before = pane.screen()
        read = bytes_read(pid)
        send_bytes(pane, data)
        pane.wait_taken(pid, read, len(data))
        after = pane.screen()
        cases.check("%s, %s" % (where, name), [not same_screen(before, after) and "the screen changed"])


def tavcolor_run(bin_dir, cases):
    setup = Setup(bin_dir, data=tavro_file())
    with setup.pane(["./tavcolor"]) as pane:
        tavcolor_main(pane)
        # A change first: an "r" taken from a string would undo it.
        pane.keys("F1", "8", "p")
        pane.wait_for_text(10, TEXTS.bright_text + TEXTS.has_been_changed)
        pane.wait_for_text(9, TEXTS.restore_line, timeout=10)
        unchanged_after_each(pane, "tavcolor", "TAVCOLOR at its main wait", cases)
        pane.keys("F1")
        pane.wait_for_text(10, TEXTS.row_prompt + TEXTS.bright_text)
        unchanged_after_each(pane, "tavcolor", "TAVCOLOR at the row prompt", cases)
        # Esc, then F1 in one burst: the prompt is left and asked again.
        send_bytes(pane, b"\x1b\x1bOQ")
        pane.wait_for_text(10, TEXTS.row_prompt + TEXTS.normal_text)
        pane.keys("Escape")
        pane.wait_for_text(9, TEXTS.restore_line)
        pane.keys("Escape")
        status = pane.status()
    after = setup.read()
    want = setup.before[:47] + BRIGHT_CHANGED + setup.before[83:]
    cases.check("TAVCOLOR after them all: Esc then F2 in one burst, the save",
                [status != 0 and "exit status %d" % status, after != want and "the file holds %r" % after[47:83]])


def tavrokey_run(bin_dir, cases):
    setup = Setup(bin_dir, programs=("tavrokey",), data=tavro_file(trigger=b"\x10Q   "))
    with setup.pane(["./tavrokey"]) as pane:
        pane.wait_for_text(15, TEXTS.key_now)
        unchanged_after_each(pane, "tavrokey", "TAVROKEY waiting for its key", cases)
        send_bytes(pane, b"\x1b\x1bOP")  # Esc, ignored, then F1
        pane.wait_for_text(19, TEXTS.new_key + "F1>")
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


# A name of an entry whose UTF-8 holds the byte 9bh, which a terminal of
# 8-bit characters (LANG=C) takes for CSI: shown there as "\\x9b".
BYTE_9B_TERM = b"tav-nocup-\xd9\x9b"


def test_reliability_dumb_terminal(bin_dir):
    # TERM=dumb, and an entry of its own without cursor addressing: one
    # line on standard error, status 1, the file untouched. TAVCOLOR with a
    # table that is not set shows nothing and still writes the defaults.
    # TERM is shown as every text from outside is, escaped for the
    # terminal of the locale.
    for term, shown in ((b"dumb", b"dumb"), (b"tav-nocup", b"tav-nocup"), (BYTE_9B_TERM, b"tav-nocup-\xd9\\x9b")):
        for program, data in (("tavcolor", tavro_file()), ("tavrokey", tavro_file()),
                              ("tavcolor", tavro_file(table=b"100" + b"0" * 33))):
            setup = Setup(bin_dir, programs=(program,), data=data)
            terminfo = os.path.join(setup.root, "terminfo")
            source = os.path.join(setup.root, "tav-nocup.src")
            with open(source, "wb") as f:
                f.write(term + b"|a terminal without cursor addressing,\n\tam, cols#80, lines#25, bel=^G, cr=\\r,\n")
            subprocess.run(["tic", "-o", terminfo, source], check=True, capture_output=True)
            err = os.path.join(setup.root, "err")
            # TERM is set by the shell in the pane, from printf's octal
            # escapes: no byte of it passes through tmux's command line.
            octal = "".join("\\%03o" % b for b in term)
            command = 'TERM=$(printf "%s") exec ./%s 2> "%s"' % (octal, program, err)
            with setup.pane(["sh", "-c", command], env={"TERMINFO": terminfo, "LANG": "C"}) as pane:
                status = pane.status()
                assert pane.terminal_restored()
            reset = data[47:50] == b"100"
            with open(err, "rb") as f:
                message = f.read()
            if reset:
                assert status == 0 and message == b"", (status, message)
                assert setup.read()[47:83] != data[47:83], "the defaults are written"
            else:
                assert status == 1, (term, program, status)
                want = b"%s: the terminal cannot show the program's screen: TERM=%s cannot move the cursor\n" % (
                    program.encode(), shown)
                assert message == want, message
                assert setup.read() == setup.before, "the file is untouched"


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}
