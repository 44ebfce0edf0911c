#!/usr/bin/env python3
"""Runs one end-to-end test: run_e2e.py --bin DIR [--data DIR] NAME."""

import argparse
import os
import sys
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))  # tav_support
sys.path.insert(0, HERE)

import job_control_tests  # noqa: E402
import probe_tests  # noqa: E402
import program_tests  # noqa: E402
import reliability_concurrency  # noqa: E402
import reliability_faults  # noqa: E402
import reliability_signals  # noqa: E402
import terminal_string_tests  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("name")
    args = parser.parse_args()
    tests = dict(probe_tests.TESTS)
    tests.update(job_control_tests.TESTS)
    tests.update(program_tests.TESTS)
    tests.update(reliability_concurrency.TESTS)
    tests.update(reliability_faults.TESTS)
    tests.update(reliability_signals.TESTS)
    tests.update(terminal_string_tests.TESTS)
    if args.name == "list":
        print("\n".join(sorted(tests)))
        return 0
    try:
        tests[args.name](os.path.abspath(args.bin))
    except Exception:
        traceback.print_exc()
        print("0 passed, 1 failed")
        return 1
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
