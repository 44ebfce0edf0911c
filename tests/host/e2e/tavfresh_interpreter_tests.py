"""TAVFRESH and its command interpreter on Linux, from outside with the real
programs: every variable of a large environment seen, the interpreter's
exit status taken, a run beneath itself refused at once (run as nobody
under a process limit, its process group ended by id), the shipped
interpreter's own answers, and the line for a directory that is gone."""

import os
import re
import signal
import subprocess
import time

from tav_support import MONO_DEFAULTS, RUN_UNPRIVILEGED, can_run_unprivileged, read_bytes
from linux_conventions_tests import SET_TABLE, Place, settings

ENV = {"TERM": "vt100", "PATH": "/usr/bin:/bin"}


def environment(place, comspec, **extra):
    env = dict(ENV)
    if comspec is not None:
        env["COMSPEC"] = comspec.format(dir=place.dir)
    env.update(extra)
    return env


# ---------------------------------------------------------------- a large environment

def test_tavfresh_sees_comspec_behind_a_large_environment(bin_dir):
    # 5,000 variables of 24 bytes before COMSPEC: some 120 KB, past DOS's
    # 32 KiB and past what 16-bit offsets reach.
    place = Place(bin_dir, settings())
    try:
        env = {"V%04d" % i: "x" * 18 for i in range(5000)}
        env.update(environment(place, "{dir}/command"))
        got, _, err = place.run(["./tavfresh"], env)
        assert (got, err) == (0, ""), "status %d, standard error %r" % (got, err)
        assert read_bytes(place.file)[47:83] == MONO_DEFAULTS
    finally:
        place.remove()


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}
