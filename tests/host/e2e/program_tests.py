"""End-to-end tests of TAVCOLOR, TAVROKEY and TAVFRESH as built for Linux,
run in a tmux pane as a user runs them. A test named after a program runs
only where that program is built."""

import atexit
import os
import shutil
import signal
import tempfile

from tav_support import COLOR_DEFAULTS, MONO_DEFAULTS, TEXTS, as_unprivileged, read_bytes, report_text
from terminal import Pane, bytes_read, cell_matches


def tavro_file(table=COLOR_DEFAULTS, trigger=b"\x68F1  "):
    """A settings file of 200 bytes: TAVRO's own bytes (every byte value)
    around the trigger key field (records 19-23) and the colour table
    (records 48-83)."""
    data = bytearray((i * 7 + 3) % 256 for i in range(200))
    data[18:23] = trigger
    data[47:83] = table
    return bytes(data)


class Setup:
    """A directory with the programs and a settings file, for one test."""

    def __init__(self, bin_dir, programs=("tavcolor",), data=None, name="tavdata"):
        self.root = tempfile.mkdtemp(prefix="tav-e2e-")
        atexit.register(shutil.rmtree, self.root, True)
        os.chmod(self.root, 0o755)
        self.dir = os.path.join(self.root, "tavro")
        os.mkdir(self.dir)
        for p in programs:
            shutil.copy(os.path.join(bin_dir, p), os.path.join(self.dir, p))
        self.file = os.path.join(self.dir, name)
        if data is not None:
            with open(self.file, "wb") as f:
                f.write(data)
        self.before = data

    def read(self, name=None):
        return read_bytes(os.path.join(self.dir, name) if name else self.file)

    def pane(self, command, env=None):
        return Pane(command, env=env, cwd=self.dir, workdir=self.root)


def expect_changed_only(before, after, changes):
    """`after` is `before` with the byte ranges of `changes` replaced."""
    want = bytearray(before)
    for offset, data in changes.items():
        want[offset:offset + len(data)] = data
    assert after == bytes(want), "file differs:\nwant %r\ngot  %r" % (bytes(want), after)


def bar_attributes(screen, label):
    """Attribute check of label bar `label` (1-4): row 24, 16 cells."""
    first = 20 * label - 16
    return [screen[23][first - 1 + i] for i in range(16)]


def expect_bar(screen, label, attribute):
    text = {1: TEXTS.bright_text, 2: TEXTS.normal_text, 3: TEXTS.help_text, 4: TEXTS.highlighted_text}[label].ljust(16)
    for i, cell in enumerate(bar_attributes(screen, label)):
        assert cell_matches(cell, ord(text[i]), attribute, "256"), "bar %d cell %d: %r, want %02X" % (
            label, i, cell, attribute)


def editor_shown(s):
    return TEXTS.instructions_title in "".join(c.char for c in s[1])


def test_tavcolor_typical_run(bin_dir):
    setup = Setup(bin_dir, data=tavro_file())
    with setup.pane(["./tavcolor"]) as pane:
        s = pane.wait_for(editor_shown, "the editor screen")
        for label, attribute in ((1, 0x1E), (2, 0x17), (3, 0x1F), (4, 0x30)):
            expect_bar(s, label, attribute)
        assert cell_matches(s[13][2], ord("x"), 0x00, "256") and cell_matches(s[20][79], ord("x"), 0x7F, "256")
        assert cell_matches(s[12][3], ord("A"), 0x0F, "256")
        pane.keys("F2")
        pane.wait_for_text(10, TEXTS.row_prompt + TEXTS.normal_text)
        assert pane.cursor() == (10, 42, True), "the cursor stands after the prompt"
        pane.keys("3")
        pane.wait_for_text(11, TEXTS.column_prompt + TEXTS.normal_text)
        pane.keys("e")
        s = pane.wait_for_text(10, TEXTS.normal_text + TEXTS.has_been_changed)
        expect_bar(s, 2, 0x24)
        assert not pane.cursor()[2], "the cursor is hidden during the hold"
        assert setup.read() == setup.before, "nothing is written before Esc"
        pane.wait_for_text(9, TEXTS.restore_line, timeout=10)
        pane.keys("Escape")
        assert pane.status() == 0
        assert pane.terminal_restored()
        s = pane.screen()
        assert all(c.char == " " for row in s for c in row), "the screen is cleared at the end"
    expect_changed_only(setup.before, setup.read(), {47: b"014001004002015001000003030036048036"})


def test_tavcolor_escape_at_a_prompt(bin_dir):
    # Alt+3 and F1 begin with an Esc but are neither Esc nor "3": ignored.
    # Esc itself aborts the dialogue.
    setup = Setup(bin_dir, data=tavro_file())
    with setup.pane(["./tavcolor"]) as pane:
        pane.wait_for(editor_shown, "the editor screen")
        pane.keys("F3")
        pane.wait_for_text(10, TEXTS.row_prompt + TEXTS.help_text)
        pid = pane.program_pid("tavcolor")
        read = bytes_read(pid)
        pane.keys("M-3", "F1")
        pane.wait_taken(pid, read, len(b"\x1b3" + b"\x1bOP"))
        assert pane.row_text(10).rstrip() == TEXTS.row_prompt + TEXTS.help_text, "no echo"
        assert pane.row_text(11).strip() == ""
        pane.keys("Escape")
        pane.wait_for_text(9, TEXTS.restore_line)
        assert pane.row_text(10).strip() == "", "the prompt is gone"
        expect_bar(pane.screen(), 3, 0x1F)
        pane.keys("Escape")
        assert pane.status() == 0
    expect_changed_only(setup.before, setup.read(), {})


def test_tavcolor_stopped_while_waiting(bin_dir):
    setup = Setup(bin_dir, data=tavro_file())
    with setup.pane(["./tavcolor"]) as pane:
        pane.wait_for(editor_shown, "the editor screen")
        pane.keys("F1", "8", "p")
        pane.wait_for_text(9, TEXTS.restore_line, timeout=10)
        os.kill(pane.program_pid("tavcolor"), signal.SIGTERM)
        assert pane.status() == 128 + signal.SIGTERM
        assert pane.terminal_restored()
        assert editor_shown(pane.screen()), "the last screen stays"
    assert setup.read() == setup.before, "a stopped run leaves the file as it was"


def failing_save(bin_dir, setup, command, message):
    with setup.pane(command) as pane:
        pane.wait_for(editor_shown, "the editor screen (the file can be read)")
        pane.keys("Escape")
        pane.wait_for(lambda s: any(TEXTS.hit_any_key in "".join(c.char for c in r) for r in s),
                      "the error report")
        text = [pane.row_text(r) for r in range(1, 26)]
        assert any(report_text(message, "TAVCOLOR") in t for t in text), text
        # The report's pause throws keys away; then it waits for one.
        pane.wait_waiting_for_key(pane.program_pid("tavcolor"))
        pane.keys("x")
        assert pane.status() == 1
        assert pane.terminal_restored()
    assert setup.read() == setup.before, "the file is unchanged"


def test_tavcolor_read_only_file(bin_dir):
    setup = Setup(bin_dir, data=tavro_file())
    os.chmod(setup.file, 0o444)
    failing_save(bin_dir, setup, as_unprivileged(["./tavcolor"]), TEXTS.path_file_access_error)


def test_tavcolor_disk_full(bin_dir):
    # A file-size limit: the disk takes no byte more.
    setup = Setup(bin_dir, data=tavro_file())
    failing_save(bin_dir, setup, ["sh", "-c", "ulimit -f 0; exec ./tavcolor"], TEXTS.disk_full)


def test_tavcolor_creates_a_missing_settings_file(bin_dir):
    # No settings file: it is created empty; records without a digit never
    # held a table, so the editor starts from the defaults, and the file
    # gets 83 bytes at Esc.
    setup = Setup(bin_dir, data=None)
    with setup.pane(["./tavcolor"]) as pane:
        s = pane.wait_for(editor_shown, "the editor screen")
        for label, attribute in ((1, 0x1E), (2, 0x17), (3, 0x1F), (4, 0x30)):
            expect_bar(s, label, attribute)
        pane.keys("Escape")
        assert pane.status() == 0
    data = setup.read()
    assert len(data) == 83 and data[47:] == COLOR_DEFAULTS, data


def test_tavcolor_upper_case_settings_file(bin_dir):
    setup = Setup(bin_dir, data=tavro_file(), name="TAVDATA")
    with setup.pane(["./tavcolor"]) as pane:
        pane.wait_for(editor_shown, "the editor screen")
        pane.keys("r", "Escape")
        assert pane.status() == 0
    assert not os.path.exists(os.path.join(setup.dir, "tavdata")), "no second file"
    expect_changed_only(setup.before, setup.read(), {47: COLOR_DEFAULTS})


def test_tavcolor_linked_into_tavro_directory(bin_dir):
    # The program lives elsewhere; a link in TAVRO's directory makes it use
    # TAVRO's file.
    setup = Setup(bin_dir, programs=(), data=tavro_file(table=b"100" + COLOR_DEFAULTS[3:]))
    elsewhere = os.path.join(setup.root, "bin")
    os.mkdir(elsewhere)
    shutil.copy(os.path.join(bin_dir, "tavcolor"), elsewhere)
    os.symlink(os.path.join(elsewhere, "tavcolor"), os.path.join(setup.dir, "tavcolor"))
    with setup.pane(["./tavcolor"]) as pane:
        assert pane.status() == 0, "a table that is not set is reset at once"
    expect_changed_only(setup.before, setup.read(), {47: COLOR_DEFAULTS})
    assert not os.path.exists(os.path.join(elsewhere, "tavdata"))


def test_tavcolor_defaults_follow_the_terminal(bin_dir):
    marker = b"100" + COLOR_DEFAULTS[3:]
    for term, defaults in (("xterm-256color", COLOR_DEFAULTS), ("vt100", MONO_DEFAULTS)):
        setup = Setup(bin_dir, data=tavro_file(table=marker))
        with setup.pane(["./tavcolor"], env={"TERM": term}) as pane:
            assert pane.status() == 0
            assert pane.terminal_restored()
        expect_changed_only(setup.before, setup.read(), {47: defaults})


def test_tavrokey_chooses_q(bin_dir):
    setup = Setup(bin_dir, programs=("tavrokey",), data=tavro_file(trigger=b"\x68F1  "))
    with setup.pane(["./tavrokey"]) as pane:
        pane.wait_for_text(3, TEXTS.current_key + "F1>")
        pane.wait_for_text(15, TEXTS.key_now)
        pane.keys("q")
        pane.wait_for_text(19, TEXTS.new_key + "Q>")
        assert pane.status() == 0
        assert pane.terminal_restored()
        assert pane.cursor()[:2] == (20, 1)
        assert TEXTS.current_key + "F1>" in pane.row_text(3), "the last screen stays"
    expect_changed_only(setup.before, setup.read(), {18: bytes([16]) + b"Q   "})


def test_tavrokey_ignores_other_keys_and_takes_f10(bin_dir):
    setup = Setup(bin_dir, programs=("tavrokey",), data=tavro_file(trigger=b"\x10Q   "))
    with setup.pane(["./tavrokey"]) as pane:
        pane.wait_for_text(15, TEXTS.key_now)
        pid = pane.program_pid("tavrokey")
        read = bytes_read(pid)
        pane.keys("Escape", "Enter", "M-q", "S-F1", "Up", "C-a", "!")
        # Up is Esc [ A or, in the keypad's mode, Esc O A: three bytes either way.
        pane.wait_taken(pid, read, len(b"\x1b" b"\r" b"\x1bq" b"\x1b[1;2P" b"\x1b[A" b"\x01" b"!"))
        assert TEXTS.new_key.rstrip(" <") not in pane.row_text(19)
        pane.keys("F10")
        pane.wait_for_text(19, TEXTS.new_key + "F10>")
        assert pane.status() == 0
    expect_changed_only(setup.before, setup.read(), {18: bytes([113]) + b"F10 "})


def interpreter(setup):
    """A command interpreter for the tests: runs what follows /C, found on
    PATH, and notes the arguments it was given."""
    path = os.path.join(setup.dir, "command")
    with open(path, "w") as f:
        f.write('#!/bin/sh\nprintf "%%s|" "$@" > "%s/args"\n[ "$1" = /C ] || exit 9\nshift\nexec "$@"\n'
                % setup.root)
    os.chmod(path, 0o755)
    return path


def test_tavfresh_resets_through_the_interpreter(bin_dir):
    setup = Setup(bin_dir, programs=("tavfresh", "tavcolor"),
                  data=tavro_file(table=b"004002004002004002004002036036036036"))
    env = {"COMSPEC": interpreter(setup), "PATH": setup.dir + ":/usr/bin:/bin"}
    with setup.pane(["./tavfresh"], env=env) as pane:
        assert pane.status() == 0
        assert pane.terminal_restored()
    assert open(os.path.join(setup.root, "args")).read() == "/C|tavcolor|"
    expect_changed_only(setup.before, setup.read(), {47: COLOR_DEFAULTS})


def test_tavfresh_without_comspec_writes_the_marker(bin_dir):
    # Status 1: TAVCOLOR did not run, so nothing was reset yet.
    setup = Setup(bin_dir, programs=("tavfresh", "tavcolor"), data=tavro_file())
    with setup.pane(["./tavfresh"]) as pane:
        assert pane.status() == 1
    expect_changed_only(setup.before, setup.read(), {47: b"100"})


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}
