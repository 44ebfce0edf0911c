"""The 8-bit controls a terminal may send, typed into TAVROKEY in tmux: in a
locale whose characters are not UTF-8, CSI (9Bh) and SS3 (8Fh) begin the
same key sequences as ESC [ and ESC O, so Up (9B 41) is no trigger key and
F2 (8F 51) is; in UTF-8 a lone 9Bh is no key and the A after it is A,
while the characters U+0080-U+009F are those controls. xterm's older
mouse report gives no key either."""

from program_tests import Setup, tavro_file
from tav_support import TEXTS


def typed(bin_dir, lang, *hex_keys):
    """The trigger key field TAVROKEY stores after the keys, each a run of
    bytes in hexadecimal, typed one after the other."""
    setup = Setup(bin_dir, programs=("tavrokey",), data=tavro_file())
    with setup.pane(["./tavrokey"], env={"LANG": lang}) as pane:
        pane.wait_for_text(15, TEXTS.key_now)
        for key in hex_keys:
            pane.tmux("send-keys", "-t", "0", "-H", *key.split())
        assert pane.status() == 0
    return setup.read()[18:23]


def test_tavrokey_takes_8_bit_controls_outside_utf8(bin_dir):
    # Up is no trigger key: the dialogue waits on, and takes F2.
    field = typed(bin_dir, "C", "9b 41", "8f 51")
    assert field == b"\x69F2  ", "trigger key field %r" % field
    field = typed(bin_dir, "en_US.ISO-8859-1", "9b 32 31 7e")  # F10 as CSI 21 ~
    assert field == b"\x71F10 ", "trigger key field %r" % field


def test_tavrokey_takes_a_lone_c1_byte_as_no_key_in_utf8(bin_dir):
    field = typed(bin_dir, "C.UTF-8", "9b 41")
    assert field == b"\x1eA   ", "trigger key field %r" % field


def test_tavrokey_takes_c1_characters_as_controls_in_utf8(bin_dir):
    # U+009B is CSI and U+008F SS3: F5 as CSI 15 ~, a mouse report (no
    # key), F2 as SS3 Q.
    for keys, want in ((["c2 9b 31 35 7e"], b"\x6cF5  "), (["c2 9b 3c 30 3b 35 3b 37 4d", "c2 8f 51"], b"\x69F2  ")):
        field = typed(bin_dir, "C.UTF-8", *keys)
        assert field == want, "%s: trigger key field %r" % (keys, field)


def test_tavrokey_takes_an_older_mouse_report_as_no_key(bin_dir):
    # ESC [ M, then the button, column and row: none of the three a key.
    field = typed(bin_dir, "C.UTF-8", "1b 5b 4d 20 35 41", "1b 5b 4d 23 35 41", "1b 4f 51")
    assert field == b"\x69F2  ", "trigger key field %r" % field


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}
