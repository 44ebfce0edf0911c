"""TAVCOLOR with the mouse in tmux: SGR mouse reports typed into the pane
give the file that the keys give; the terminal's mouse modes, as tmux
keeps them for the pane, are on while TAVCOLOR has the terminal and off
after every end (normal, Ctrl+C, the error report) and while suspended,
and on again after fg. A terminal that cannot report the mouse, or
TAV_MOUSE=off, is never asked."""

import os
import signal

from job_control_tests import PROMPT, Shell, wait_state
from program_tests import Setup, editor_shown, expect_changed_only, tavro_file
from tav_support import TEXTS, as_unprivileged
from terminal import bytes_read, wait_until

# Records 48-83 after F1, 8, p on the default colours: Bright text 15 on 7.
BRIGHT_CHANGED = b"015007007001015001000003127023048023"


def click_report(row, column, form="sgr"):
    """A press and a release of the left button on the screen's cell (row,
    column), both from 1, as xterm reports them in its SGR form or in its
    older one (ESC [ M, then 32 plus the button, 3 for a release, the
    column and the row)."""
    if form == "older":
        return "".join("\x1b[M%c%c%c" % (32 + button, 32 + column, 32 + row) for button in (0, 3))
    return "\x1b[<0;%d;%dM\x1b[<0;%d;%dm" % (column, row, column, row)


def click(pane, row, column, form="sgr"):
    pane.text(click_report(row, column, form))


def mouse_modes(pane):
    """(any button reported, SGR form) as tmux keeps them for the pane."""
    flags = pane.tmux("display", "-p", "-t", "0", "#{mouse_any_flag} #{mouse_sgr_flag}").split()
    return flags[0] == "1", flags[1] == "1"


def modes_on(pane):
    return mouse_modes(pane) == (True, True)


def modes_off(pane):
    return mouse_modes(pane) == (False, False)


def wait_modes(pane, on, what):
    wait_until(lambda: modes_on(pane) if on else modes_off(pane), "mouse modes %s %s" % ("on" if on else "off", what))


def test_tavcolor_clicks_give_the_file_of_the_keys(bin_dir):
    # The keys, then clicks in each form xterm may report them in.
    files = []
    for form in (None, "sgr", "older"):
        by_mouse = form is not None
        setup = Setup(bin_dir, data=tavro_file())
        with setup.pane(["./tavcolor"]) as pane:
            pane.wait_for(editor_shown, "the editor screen")
            pane.wait_for_text(9, TEXTS.restore_line)
            wait_modes(pane, True, "once the editor waits")
            if by_mouse:
                click(pane, 24, 10, form)  # F1's bar
            else:
                pane.keys("F1")
            pane.wait_for_text(10, TEXTS.row_prompt + TEXTS.bright_text)
            if by_mouse:
                pid = pane.program_pid("tavcolor")
                read = bytes_read(pid)
                click(pane, 13, 4, form)  # the letters above the grid: nothing
                pane.wait_taken(pid, read, len(click_report(13, 4, form)))
                assert pane.row_text(11).strip() == "", "a click beside the grid answers nothing"
                click(pane, 21, 80, form)  # row 8, column P: its last x
            else:
                pane.keys("8", "p")
            pane.wait_for_text(10, TEXTS.bright_text + TEXTS.has_been_changed)
            pane.wait_for_text(9, TEXTS.restore_line, timeout=10)
            pane.keys("Escape")
            assert pane.status() == 0
            assert pane.terminal_restored()
            wait_modes(pane, False, "after the end")
        files.append(setup.read())
    assert files[1] == files[0] and files[2] == files[0]
    expect_changed_only(tavro_file(), files[1], {47: BRIGHT_CHANGED})


def test_tavcolor_mouse_modes_off_after_ctrl_c(bin_dir):
    setup = Setup(bin_dir, data=tavro_file())
    with setup.pane(["./tavcolor"]) as pane:
        pane.wait_for(editor_shown, "the editor screen")
        wait_modes(pane, True, "once the editor waits")
        click(pane, 24, 21)  # F2's label
        pane.wait_for_text(10, TEXTS.row_prompt + TEXTS.normal_text)
        pane.keys("C-c")
        assert pane.status() == 128 + signal.SIGINT
        assert pane.terminal_restored()
        wait_modes(pane, False, "after Ctrl+C")
    assert setup.read() == setup.before


def test_tavcolor_mouse_modes_off_after_the_error_report(bin_dir):
    setup = Setup(bin_dir, data=tavro_file())
    os.chmod(setup.file, 0o444)
    with setup.pane(as_unprivileged(["./tavcolor"])) as pane:
        pane.wait_for(editor_shown, "the editor screen")
        wait_modes(pane, True, "once the editor waits")
        pane.keys("Escape")
        pane.wait_for(lambda s: any(TEXTS.hit_any_key in "".join(c.char for c in r) for r in s),
                      "the error report")
        pane.wait_waiting_for_key(pane.program_pid("tavcolor"))
        pane.keys("x")
        assert pane.status() == 1
        wait_modes(pane, False, "after the error report")
    assert setup.read() == setup.before


def test_tavcolor_mouse_modes_follow_ctrl_z_and_fg(bin_dir):
    setup = Setup(bin_dir, data=tavro_file())
    shell = Shell(setup)
    try:
        pane = shell.pane
        shell.run("./tavcolor")
        pane.wait_for(editor_shown, "the editor screen")
        pid = pane.program_pid("tavcolor")
        wait_modes(pane, True, "once the editor waits")
        pane.keys("C-z")
        assert wait_state(pid, True), "stopped"
        shell.wait_prompt()
        wait_modes(pane, False, "while suspended")
        shell.run("fg")
        assert wait_state(pid, False), "going on"
        pane.wait_for(editor_shown, "the editor screen again")
        wait_modes(pane, True, "after fg")
        click(pane, 24, 1)  # F1's label
        pane.wait_for_text(10, TEXTS.row_prompt + TEXTS.bright_text)
        click(pane, 21, 78)  # row 8, column P: its first x
        pane.wait_for_text(9, TEXTS.restore_line, timeout=10)
        pane.keys("Escape")
        shell.wait_prompt()
        wait_modes(pane, False, "after the end")
        assert pane.row_text(pane.cursor()[0]).startswith(PROMPT)
    finally:
        shell.close()
    expect_changed_only(tavro_file(), setup.read(), {47: BRIGHT_CHANGED})


def test_tavcolor_no_mouse_where_the_terminal_cannot_or_the_user_says_off(bin_dir):
    for env in ({"TERM": "vt100"}, {"TAV_MOUSE": "off"}):
        setup = Setup(bin_dir, data=tavro_file())
        with setup.pane(["./tavcolor"], env=env) as pane:
            pane.wait_for(editor_shown, "the editor screen")
            pid = pane.program_pid("tavcolor")
            pane.wait_waiting_for_key(pid)
            assert modes_off(pane), env
            # A report nobody asked for is no key, and no click.
            read = bytes_read(pid)
            click(pane, 24, 10)
            pane.wait_taken(pid, read, len("\x1b[<0;10;24M\x1b[<0;10;24m"))
            assert pane.row_text(10).strip() == "", env
            pane.keys("Escape")
            assert pane.status() == 0
        expect_changed_only(tavro_file(), setup.read(), {})


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}
