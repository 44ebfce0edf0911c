"""The programs' screens as a terminal gets them, in tmux: on a terminal with
colours every cell carries its own colours, 7 on 0 too, so that a terminal
whose own colours are black on white (a light theme) shows the page as the
PC does; a terminal without colours (a VT100) gets no SGR its entry lacks.
A terminal smaller than 80 x 25 shows what fits and, on its top row, the
size the screen needs; the program goes on, and a new window size draws
everything anew."""

import os
import re

from program_tests import Setup, editor_shown, expect_bar, tavro_file
from tav_support import TEXTS
from terminal import SGR, Pane, cell_matches

INSTRUCTIONS = TEXTS.instructions_title


def listed_cells(pane):
    """(row, column, cell) of every cell that tmux lists for the pane: the
    cells drawn or erased in a colour; tmux leaves out a line's cells after
    its last one written."""
    lines = pane.capture_text().split("\n")
    screen = pane.screen()
    for y, line in enumerate(lines[:25]):
        for x in range(min(len(SGR.sub("", line)), 80)):
            yield y + 1, x + 1, screen[y][x]


def own_colours_problems(pane):
    """The cells that show in the terminal's own colours: a background
    anywhere, a foreground on a character."""
    problems = []
    for row, column, cell in listed_cells(pane):
        if cell.pen.bg is None or (cell.char not in (" ", "\u00a0") and cell.pen.fg is None):
            problems.append("row %d, column %d: %r" % (row, column, cell))
    return problems[:5]


def started(bin_dir, program, env):
    setup = Setup(bin_dir, programs=(program,), data=tavro_file())
    return setup, setup.pane(["./" + program], env=env)


# TERM and COLORTERM -> the depth at which terminal.expected_pen reads them.
DEPTHS = [({"TERM": "xterm-256color"}, "256"), ({"TERM": "xterm"}, "8"),
          ({"TERM": "xterm-256color", "COLORTERM": "truecolor"}, "truecolor")]


def test_tavcolor_cells_carry_their_colours(bin_dir):
    for env, depth in DEPTHS:
        setup, pane = started(bin_dir, "tavcolor", env)
        with pane:
            s = pane.wait_for(editor_shown, "the editor screen")
            # The instructions light grey on black, the grid's first cell
            # black on black, the labels' first characters 7 on 0.
            for x, ch in enumerate(INSTRUCTIONS):
                assert cell_matches(s[1][x], ord(ch), 0x07, depth), "%s: row 2, column %d: %r" % (env, x + 1, s[1][x])
            assert cell_matches(s[13][2], ord("x"), 0x00, depth), "%s: %r" % (env, s[13][2])
            assert cell_matches(s[23][0], ord("F"), 0x07, depth), "%s: %r" % (env, s[23][0])
            problems = own_colours_problems(pane)
            assert not problems, "%s: in the terminal's own colours: %s" % (env, "; ".join(problems))


def test_tavrokey_cells_carry_their_colours(bin_dir):
    setup, pane = started(bin_dir, "tavrokey", {})
    with pane:
        s = pane.wait_for(lambda s: TEXTS.key_now in "".join(c.char for c in s[14]), "the dialogue")
        assert cell_matches(s[14][7], ord("P"), 0x07, "256"), repr(s[14][7])
        problems = own_colours_problems(pane)
        assert not problems, "in the terminal's own colours: %s" % "; ".join(problems)


def raw_output(bin_dir, program, env):
    """Every byte `program` sends its terminal until its screen is up,
    through tmux's pipe-pane: the program starts only once the pipe is on."""
    setup = Setup(bin_dir, programs=(program,), data=tavro_file())
    go = os.path.join(setup.root, "go")
    wait = "until [ -e %s ]; do sleep 0.02; done; exec ./%s" % (go, program)
    pane = setup.pane(["sh", "-c", wait], env=env)
    raw = os.path.join(setup.root, "raw")
    pane.tmux("pipe-pane", "-o", "-t", "0", "cat > %s" % raw)
    open(go, "w").close()
    return pane, raw


def test_tavcolor_without_colours_gets_only_its_entry_attributes(bin_dir):
    # A VT100 knows SGR 0, 1, 4, 5 and 7: not the switch-offs 22, 24, 25,
    # 27, which it would pass over, nor any colour.
    pane, raw = raw_output(bin_dir, "tavcolor", {"TERM": "vt100"})
    with pane:
        pane.wait_for(editor_shown, "the editor screen")
        pane.keys("F1")
        pane.wait_for_text(10, TEXTS.row_prompt + TEXTS.bright_text)
        data = open(raw, "rb").read().decode("latin-1")
    parameters = set()
    for m in re.finditer(r"\x1b\[([0-9;]*)m", data):
        parameters |= {int(p) if p else 0 for p in m.group(1).split(";")}
    assert parameters, "no SGR at all: %r" % data[:200]
    assert parameters <= {0, 1, 4, 5, 7}, "SGR %s" % sorted(parameters - {0, 1, 4, 5, 7})


def notice(columns, rows):
    return "The screen needs 80 \u00d7 25; this window is %d \u00d7 %d" % (columns, rows)


def small_pane(bin_dir, program):
    setup = Setup(bin_dir, programs=(program,), data=tavro_file())
    return setup, Pane(["./" + program], cwd=setup.dir, workdir=setup.root, columns=60, rows=15)


def resize(pane, columns, rows):
    pane.tmux("resize-window", "-t", "0", "-x", str(columns), "-y", str(rows))


def test_tavcolor_in_a_small_terminal_then_a_full_one(bin_dir):
    setup, pane = small_pane(bin_dir, "tavcolor")
    with pane:
        s = pane.wait_for_text(1, notice(60, 15))
        top = pane.row_text(1, s)[:60]
        assert top.endswith(notice(60, 15) + " ") and not top[:10].strip(), "right-aligned: %r" % top
        assert pane.row_text(2, s).startswith(INSTRUCTIONS), "the page shows as far as it fits"
        assert pane.row_text(14, s).startswith("1 xxx  xxx"), "the grid's first row"
        pane.keys("F1")
        pane.wait_for_text(10, TEXTS.row_prompt + TEXTS.bright_text)
        # Whole: no notice, the four type bars in their colours.
        resize(pane, 80, 25)
        s = pane.wait_for(lambda s: "F4:" + TEXTS.highlighted_text in pane.row_text(24, s), "the labels on row 24")
        assert not pane.row_text(1, s).strip(), "no notice: %r" % pane.row_text(1, s)
        assert TEXTS.row_prompt + TEXTS.bright_text in pane.row_text(10, s), "the dialogue goes on"
        for label, attribute in ((1, 0x1E), (2, 0x17), (3, 0x1F), (4, 0x30)):
            expect_bar(s, label, attribute)
        # Small again: the notice again, with the new size.
        resize(pane, 70, 20)
        pane.wait_for_text(1, notice(70, 20))
        pane.keys("8", "p")
        pane.wait_for_text(10, TEXTS.bright_text + TEXTS.has_been_changed)
        pane.keys("Escape")
        assert pane.status() == 0
    # Bright text 15 on 7 (row 8, column P), saved.
    assert setup.read()[47:53] == b"015007", "the save after the change: %r" % setup.read()[47:83]


def test_tavrokey_in_a_small_terminal_then_a_full_one(bin_dir):
    setup, pane = small_pane(bin_dir, "tavrokey")
    with pane:
        s = pane.wait_for_text(1, notice(60, 15))
        assert TEXTS.key_now in pane.row_text(15, s), "the page's rows 1-15"
        resize(pane, 80, 25)
        s = pane.wait_for(lambda s: not pane.row_text(1, s).strip(), "the notice gone")
        assert TEXTS.current_key + "F1>" in pane.row_text(3, s)
        pane.keys("F10")
        assert pane.status() == 0
    assert setup.read()[18:23] == b"\x71F10 ", "trigger key F10: %r" % setup.read()[18:23]


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}
