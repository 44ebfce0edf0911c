#!/usr/bin/env python3
"""Runs one end-to-end test: run_e2e.py --bin DIR [--data DIR] NAME.

Each runs in a folder and as a user of its own, and leaves nothing behind
(test_guard.py); a test that cannot run on this machine raises Skip and
is reported skipped. The tests are the TESTS tables of every module of this folder named
*_tests.py or reliability_*.py; a new module is picked up as it is."""

import argparse
import glob
import importlib
import os
import sys
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))  # tav_support
sys.path.insert(0, HERE)

from tav_support import SKIPPED, Skip  # noqa: E402
from test_guard import Guard  # noqa: E402


def all_tests():
    """The tests by name, and the groups: names that run several tests in
    one go (for figures over all of them), never listed as tests."""
    tests = {}
    groups = {}
    paths = glob.glob(os.path.join(HERE, "*_tests.py")) + glob.glob(os.path.join(HERE, "reliability_*.py"))
    for path in sorted(set(paths)):
        module = importlib.import_module(os.path.splitext(os.path.basename(path))[0])
        for name in module.TESTS:
            if name in tests:
                raise RuntimeError("two tests are named %s" % name)
        tests.update(module.TESTS)
        groups.update(getattr(module, "GROUPS", {}))
    return tests, groups


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("name")
    args = parser.parse_args()
    tests, groups = all_tests()
    if args.name == "list":
        print("\n".join(sorted(tests)))
        return 0
    try:
        with Guard(args.name):
            dict(groups, **tests)[args.name](os.path.abspath(args.bin))
    except Skip as s:
        print("skipped: %s" % s)
        return SKIPPED
    except Exception:
        traceback.print_exc()
        print("0 passed, 1 failed")
        return 1
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
