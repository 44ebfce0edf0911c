"""The settings file open in more than one program at once, on Linux: TAVFRESH
holding it while its TAVCOLOR reads and writes it (the reset), and programs
started on the same file together, their saves one after the other and at
the same moment. Every record ends up as one of the programs wrote it
(each program locks the file while it reads or writes it, so that two
saves at once stand one after the other; file_locks_tests.py holds them
to that); no byte outside the records written changes."""

import os
import shutil
import subprocess
import tempfile

from reliability_faults import SCRATCH, Place, finish, settings_bytes, start, waiting_for_input

FIELD = range(18, 23)
TABLE = range(47, 83)


class Runs:
    def __init__(self):
        self.runs = 0
        self.records = 0
        self.failures = []

    def check(self, name, before, after, candidates):
        """Each record of `after` holds a byte one of `candidates` (files
        as a single program would have left them) holds; the rest is
        `before`."""
        self.records += len(after)
        problems = []
        want_length = max(len(c) for c in candidates)
        if len(after) != want_length:
            problems.append("%d bytes, want %d" % (len(after), want_length))
        for i in range(min(len(after), want_length)):
            allowed = {c[i] for c in candidates if i < len(c)}
            if i < len(before) and i not in FIELD and i not in TABLE:
                allowed = {before[i]}
            if after[i] not in allowed:
                problems.append("byte %d is %d, want one of %s" % (i, after[i], sorted(allowed)))
        if problems:
            self.failures.append("%s: %s" % (name, "; ".join(problems[:5])))


def remove(root):
    """Removes a run's folder and the interpreters' folders of its places."""
    shutil.rmtree(root, ignore_errors=True)
    while SCRATCH:
        shutil.rmtree(SCRATCH.pop(), ignore_errors=True)


def alone(bin_dir, program, keys, data):
    """The file after `program` ran alone on `data` with `keys`."""
    root = tempfile.mkdtemp(prefix="tav-conc-")
    try:
        place = Place(bin_dir, root)
        place.link_programs()
        place.write(data)
        out = finish(place, program, start(place, program), keys)
        assert out.status == 0, "%s alone: status %d %r" % (program, out.status, out.output)
        return out.file
    finally:
        remove(root)


def together(bin_dir, data, runs, at_once):
    """Starts every (program, keys) of `runs` on one file, lets each read it
    and wait for its first key, then gives them their keys one after the
    other (each run ended before the next gets its keys) or all at once."""
    root = tempfile.mkdtemp(prefix="tav-conc-")
    try:
        place = Place(bin_dir, root)
        place.link_programs()
        place.write(data)
        procs = []
        for program, keys in runs:
            p = start(place, program)
            waiting_for_input(p)
            procs.append((program, keys, p))
        if at_once:
            for program, keys, p in procs:
                p.stdin.write(keys)
            for program, keys, p in procs:
                p.stdin.close()
        statuses = []
        for program, keys, p in procs:
            if at_once:
                p.wait(timeout=20)
                statuses.append(p.returncode)
            else:
                statuses.append(finish(place, program, p, keys).status)
        assert statuses == [0] * len(runs), "statuses %s" % statuses
        return place.read()
    finally:
        remove(root)


def test_reliability_concurrency(bin_dir):
    r = Runs()
    before = settings_bytes()

    # TAVFRESH closes the file it wrote the marker into before its
    # interpreter runs TAVCOLOR, which reads the marker and writes the
    # defaults: nothing of it is left open meanwhile.
    root = tempfile.mkdtemp(prefix="tav-conc-")
    try:
        place = Place(bin_dir, root)
        place.link_programs()
        place.write(before)
        held = os.path.join(root, "held")
        with open(place.comspec, "w") as f:
            f.write('#!/bin/sh\nfor fd in /proc/$PPID/fd/*; do\n'
                    '  [ "$(readlink "$fd")" = "%s" ] && echo held > "%s"\ndone\n'
                    '[ "$1" = /C ] && shift && exec ./"$@"\n' % (os.path.realpath(place.file), held))
        out = finish(place, "tavfresh", start(place, "tavfresh"), b"")
        r.runs += 2
        if out.status != 0:
            r.failures.append("TAVFRESH with TAVCOLOR: status %d" % out.status)
        if os.path.exists(held):
            r.failures.append("TAVFRESH held the file while TAVCOLOR ran")
        marked = bytearray(before)
        marked[47:50] = b"100"
        reset = alone(bin_dir, "tavcolor", b"", bytes(marked))
        if reset[47:50] == b"100":
            r.failures.append("TAVCOLOR alone did not reset the marked table")
        r.check("TAVFRESH holding the file while TAVCOLOR resets it", before, out.file, [reset])
        if out.file[47:83] != reset[47:83]:
            r.failures.append("TAVCOLOR under TAVFRESH did not see the marker: %r" % out.file[47:83])
    finally:
        remove(root)

    # Two programs on one file. What each would write alone:
    key_q = alone(bin_dir, "tavrokey", b"q", before)
    key_f = alone(bin_dir, "tavrokey", b"5", before)
    defaults = alone(bin_dir, "tavcolor", b"R\x1b", before)
    kept = alone(bin_dir, "tavcolor", b"\x1b", before)
    marker = alone(bin_dir, "tavfresh", b"", before)
    r.runs += 5
    both = bytearray(defaults)
    both[18:23] = key_q[18:23]
    cases = [
        ("TAVROKEY, then TAVCOLOR", [("tavrokey", b"q"), ("tavcolor", b"R\x1b")], False, [bytes(both)]),
        ("TAVCOLOR, then TAVROKEY", [("tavcolor", b"R\x1b"), ("tavrokey", b"q")], False, [bytes(both)]),
        ("TAVCOLOR and TAVROKEY at once", [("tavcolor", b"R\x1b"), ("tavrokey", b"q")], True, [bytes(both)]),
        # Two saves of the table: the later one stands whole; at once, each
        # record is one of the two.
        ("two TAVCOLORs, one after the other", [("tavcolor", b"\x1b"), ("tavcolor", b"R\x1b")], False,
         [defaults]),
        ("two TAVCOLORs at once", [("tavcolor", b"\x1b"), ("tavcolor", b"R\x1b")], True, [defaults, kept]),
        ("two TAVROKEYs at once", [("tavrokey", b"q"), ("tavrokey", b"5")], True, [key_q, key_f]),
        # TAVCOLOR saves what it loaded, over the marker written meanwhile.
        ("TAVFRESH while TAVCOLOR waits", [("tavcolor", b"\x1b"), ("tavfresh", b"")], False, [kept]),
    ]
    for name, runs, at_once, candidates in cases:
        after = together(bin_dir, before, runs, at_once)
        r.runs += len(runs)
        r.check(name, before, after, candidates)

    # TAVFRESH while TAVROKEY waits: both changes stand.
    marked_key = bytearray(marker)
    marked_key[18:23] = key_q[18:23]
    after = together(bin_dir, before, [("tavrokey", b"q"), ("tavfresh", b"")], False)
    r.runs += 2
    r.check("TAVFRESH while TAVROKEY waits", before, after, [bytes(marked_key)])

    # Many at once: ten of each editor, every save at the same moment.
    runs = [("tavcolor", b"R\x1b" if i % 2 else b"\x1b") for i in range(10)]
    runs += [("tavrokey", b"q" if i % 2 else b"5") for i in range(10)]
    after = together(bin_dir, before, runs, True)
    r.runs += len(runs)
    mixes = []
    for table in (defaults, kept):
        for field in (key_q, key_f):
            m = bytearray(table)
            m[18:23] = field[18:23]
            mixes.append(bytes(m))
    r.check("ten TAVCOLORs and ten TAVROKEYs at once", before, after, mixes)

    print("concurrency: %d program runs, %d records checked, %d cases failed" % (r.runs, r.records,
                                                                                len(r.failures)))
    assert not r.failures, "\n".join(r.failures)


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}
