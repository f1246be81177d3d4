#!/usr/bin/env python3
"""test-properties.py: what ctest lists of every test's properties, against what CMake lets
through without a word.

    test-properties.py (--ctest CTEST --config CONFIG | --json FILE) [--windows --home HOME]
                       PREFIX=CASES...

It reads what `CTEST --show-only=json-v1 -C CONFIG` writes, run in the current folder (the
build's), or FILE, which holds the same. Each PREFIX=CASES is a case file and the prefix of its
tables' tests, PREFIX.TABLE, as add_tables in CMakeLists.txt registers them; run.py, beside
this script, lists the tables (run.py CASES --list, with --windows for a Windows build). It
fails, naming each test and what is wrong with it, on:

- a test that may skip (SKIP_RETURN_CODE, SKIP_REGULAR_EXPRESSION): a failing test shown as
  skipped, and the suite passes. What cannot run on a platform is disabled at configure instead;
- a table's test disabled, though the table runs here: in a native build every table runs, in
  a Windows one each that run.py does not say is "not for a Windows program";
- a table's test not disabled, though run.py says it is not for a Windows program;
- a table that has no test;
- with --windows, a table's test whose ENVIRONMENT does not set HOME to HOME, the wine home that
  wine.home-unchanged watches: there it would run with the caller's home.

Exit status 0 when nothing is wrong, 1 when something is, 2 when the command line is wrong.
"""

import argparse
import json
import pathlib
import subprocess
import sys

RUN_PY = pathlib.Path(__file__).with_name("run.py")
SKIPS = ["SKIP_RETURN_CODE", "SKIP_REGULAR_EXPRESSION"]
NOT_FOR_WINDOWS = "not for a Windows program: "


def parse_arguments():
    parser = argparse.ArgumentParser(
        description="what ctest lists of every test's properties, against what CMake lets through")
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--ctest", metavar="CTEST", help="the ctest to run in the current folder")
    source.add_argument("--json", metavar="FILE", help="what ctest --show-only=json-v1 wrote")
    parser.add_argument("--config", metavar="CONFIG", help="the configuration, with --ctest")
    parser.add_argument("--windows", action="store_true", help="a Windows build")
    parser.add_argument("--home", metavar="HOME", help="the wine home, with --windows")
    parser.add_argument("tables", nargs="+", metavar="PREFIX=CASES",
                        help="a case file and the prefix of its tables' tests")
    arguments = parser.parse_args()
    if arguments.ctest and not arguments.config:
        parser.error("--ctest needs --config")
    if arguments.windows and not arguments.home:
        parser.error("--windows needs --home")
    for pair in arguments.tables:
        if "=" not in pair:
            parser.error(f"{pair} is not PREFIX=CASES")
    return arguments


def read_tests(arguments):
    """Each test's name and its properties, by name, as ctest lists them."""
    if arguments.ctest:
        listed = subprocess.run([arguments.ctest, "--show-only=json-v1", "-C", arguments.config],
                                capture_output=True, text=True, check=True).stdout
    else:
        listed = pathlib.Path(arguments.json).read_text()
    tests = {}
    for test in json.loads(listed)["tests"]:
        tests[test["name"]] = {item["name"]: item["value"]
                               for item in test.get("properties", [])}
    return tests


def list_tables(prefix, cases, windows):
    """Each table of CASES as its test's name, PREFIX.TABLE, with why it cannot run here, or
    None when it can; and what is wrong with the list, if anything."""
    command = [sys.executable, str(RUN_PY), cases, "--list"] + (["--windows"] if windows else [])
    listed = subprocess.run(command, capture_output=True, text=True, check=False)
    if listed.returncode != 0:
        return {}, [f"{cases}: run.py --list exited {listed.returncode}: {listed.stderr.strip()}"]
    tables = {}
    wrong = []
    for line in listed.stdout.splitlines():
        table, _, reason = line.partition(" ")
        if reason and not (windows and reason.startswith(NOT_FOR_WINDOWS)):
            wrong.append(f"{cases}: run.py --list wrote '{line}', neither a table nor one that "
                         "cannot run for a Windows program")
            continue
        tables[f"{prefix}.{table}"] = reason or None
    if not tables:
        wrong.append(f"{cases}: run.py --list named no table")
    return tables, wrong


def check_table(properties, reason, arguments):
    """What is wrong with the test of a table, with PROPERTIES, which cannot run here for REASON
    (None when it can)."""
    wrong = []
    disabled = properties.get("DISABLED", False)
    if disabled and reason is None:
        wrong.append("disabled, though its table runs in this build")
    if not disabled and reason is not None:
        wrong.append(f"not disabled, though its table is {reason}")
    if arguments.windows:
        environment = properties.get("ENVIRONMENT", [])
        homes = [assignment for assignment in environment if assignment.startswith("HOME=")]
        if homes[-1:] != [f"HOME={arguments.home}"]:
            wrong.append(f"its ENVIRONMENT does not set HOME={arguments.home}, the wine home")
    return wrong


def main():
    arguments = parse_arguments()
    tests = read_tests(arguments)
    wrong = []
    for name, properties in tests.items():
        for skip in SKIPS:
            if skip in properties:
                wrong.append(f"{name}: may skip, by {skip} {properties[skip]}")
    table_count = 0
    for pair in arguments.tables:
        prefix, _, cases = pair.partition("=")
        tables, listing_wrong = list_tables(prefix, cases, arguments.windows)
        wrong += listing_wrong
        table_count += len(tables)
        for name, reason in tables.items():
            if name not in tests:
                wrong.append(f"{name}: no test, though run.py lists its table in {cases}")
                continue
            wrong += [f"{name}: {what}"
                      for what in check_table(tests[name], reason, arguments)]
    for line in wrong:
        print(line)
    if wrong:
        sys.exit(1)
    print(f"{len(tests)} tests, {table_count} of them tables: nothing wrong")


if __name__ == "__main__":
    main()
