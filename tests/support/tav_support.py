"""What the Python tests share: the default colour fields of records 48-83
(read from default_fields.h, where the C++ tests have them), the texts
the programs show (TEXTS, read from texts.h), the runner for a user that
file modes bind, and whole files as bytes."""

import os
import re
import subprocess
import types

HERE = os.path.dirname(os.path.abspath(__file__))
RUN_UNPRIVILEGED = os.path.join(HERE, "run-unprivileged")


def _default_fields():
    with open(os.path.join(HERE, "default_fields.h")) as f:
        text = f.read()
    fields = dict(re.findall(r'constexpr char (\w+)_default_fields\[\] = "(\d{36})";', text))
    assert set(fields) == {"color", "monochrome"}, "default_fields.h: %r" % fields
    return fields["color"].encode(), fields["monochrome"].encode()


# Records 48-83 as TAVCOLOR saves the defaults of a colour and of a
# monochrome adapter.
COLOR_DEFAULTS, MONO_DEFAULTS = _default_fields()

def _texts():
    with open(os.path.join(HERE, "texts.h")) as f:
        text = f.read()
    entries = re.findall(r'inline constexpr char (\w+)\[\] =\s*"((?:[^"\\]|\\["\\])*)";', text)
    # An entry the pattern missed (another escape, two literals) would be
    # a text the Python tests lack: every declaration must be read.
    assert len(entries) == text.count("inline constexpr char "), "texts.h: an entry not read"
    return types.SimpleNamespace(**{name: re.sub(r'\\(["\\])', r"\1", value) for name, value in entries})


# The texts the programs show, by the names of texts.h: TEXTS.row_prompt.
TEXTS = _texts()


def report_text(message, module, address=""):
    """An error report's line without its line ends, as texts::report
    builds it: `module` as the line shows it, padded to eight characters,
    `address` left out for a line's start."""
    return message + TEXTS.in_module + module + TEXTS.at_address + address

# The entry of the 256-colour palette that draws each PC colour 0-15: the
# nearest of the cube (levels 0, 95, 135, 175, 215, 255) and the grey ramp.
PALETTE_256 = [16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231]


# What a test that cannot run on this machine exits with: ctest's
# SKIP_RETURN_CODE, as the automake convention has it.
SKIPPED = 77


class Skip(Exception):
    """The test cannot run on this machine: the reason."""


def own_uid():
    """The user of this test's own (TAV_TEST_UID where the harness chose
    it, else one free for this process): the user that as_unprivileged
    runs as, its limit of processes counting this test's alone. As a user
    other than root, that user."""
    uid = os.environ.get("TAV_TEST_UID")
    if uid is None:
        uid = subprocess.run([RUN_UNPRIVILEGED, "--free-uid"], capture_output=True, text=True,
                             check=True).stdout.strip()
        os.environ["TAV_TEST_UID"] = uid
    return int(uid)


def as_unprivileged(command):
    """`command` run as this test's own user, which file modes bind: root ignores them."""
    return [RUN_UNPRIVILEGED, "--uid", str(own_uid())] + list(command)


def can_run_unprivileged():
    """Whether as_unprivileged works on this machine."""
    return subprocess.run(as_unprivileged(["true"]), capture_output=True).returncode == 0


def read_bytes(path):
    """Every byte of `path`, or None when there is no such file."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


if __name__ == "__main__":
    # tav_support.py NAME: prints a fact for the shell tests, a text of
    # texts.h by its name.
    import sys
    name = sys.argv[1]
    print(getattr(TEXTS, name) if hasattr(TEXTS, name) else globals()[name].decode())


def run_bounded(command, nproc=64, timeout=30, as_user=as_unprivileged, **kw):
    """`command` run as a user that file modes bind (`as_user`), with at
    most `nproc` processes of that user, in a process group of its own,
    which is ended afterwards whatever became of it: for programs that
    start programs and could go on doing so."""
    process = subprocess.Popen(as_user(["prlimit", "--nproc=%d" % nproc, "--"] + list(command)),
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               start_new_session=True, **kw)
    try:
        out, err = process.communicate(timeout=timeout)
    finally:
        try:
            os.killpg(process.pid, 9)
        except (ProcessLookupError, PermissionError):
            pass
        process.wait()
    return subprocess.CompletedProcess(process.args, process.returncode, out, err)
