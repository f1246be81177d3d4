#!/usr/bin/env python3
"""presets.py: the workflow presets of CMakePresets.json, which CI makes a lane each, and what
the maintainers' guide says of the presets, checked against them.

    presets.py [--presets FILE] --workflows
    presets.py [--presets FILE] --check-guide GUIDE

FILE is a presets file, by default the CMakePresets.json of this source tree. --workflows
prints the name of each of its workflow presets, one a line, in the file's order
(.ci/lanes.mk reads them), and fails on a file with none. --check-guide checks GUIDE
(CONTRIBUTING.md) against FILE, and fails, naming each preset or row and what is wrong, unless:

- the table headed "| workflow | jobs | build |" has one row for each workflow preset, named
  in its first cell (`NAME`), and no row for anything else;
- the test preset of every build but default inherits the hidden test preset programs
  (directly, or through another), which leaves out the runner's own checks (label runner),
  and the test preset default does not: there they run, and nowhere else.

Exit status 0 when nothing is wrong, 1 when something is, 2 when the command line is wrong.
"""

import argparse
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
HEADINGS = "| workflow | jobs | build |"
RULE = "|---|---|---|"
# The test preset that runs the runner's own checks, and the hidden one that every other test
# preset inherits, which leaves them out.
RUNNER_BUILD = "default"
PROGRAMS = "programs"


def parse_arguments():
    parser = argparse.ArgumentParser(
        description="the workflow presets, and what the guide says of the presets")
    parser.add_argument("--presets", default=str(ROOT / "CMakePresets.json"), metavar="FILE",
                        help="the presets file (this tree's CMakePresets.json)")
    what = parser.add_mutually_exclusive_group(required=True)
    what.add_argument("--workflows", action="store_true",
                      help="print the name of each workflow preset")
    what.add_argument("--check-guide", metavar="GUIDE",
                      help="check what GUIDE says of the presets")
    return parser.parse_args()


def read_presets(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def workflow_names(presets):
    return [preset["name"] for preset in presets.get("workflowPresets", [])]


def named_preset(cell):
    """The preset that a row's first cell names, `NAME`, or None when the cell is not so."""
    if len(cell) > 2 and cell.startswith("`") and cell.endswith("`"):
        return cell[1:-1]
    return None


def table_rows(guide_path):
    """The first cell of each row of the guide's table of presets (None when it has no such
    table), and what is wrong with the table: missing, a row of another number of cells, a
    first cell that is not `NAME`."""
    with open(guide_path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if HEADINGS not in lines:
        return None, [f"{guide_path}: no line '{HEADINGS}', which heads the table of presets"]
    start = lines.index(HEADINGS)
    if lines[start + 1:start + 2] != [RULE]:
        return None, [f"{guide_path}: the line after '{HEADINGS}' is not '{RULE}'"]
    names = []
    wrong = []
    for number, line in enumerate(lines[start + 2:], start + 3):
        if not line.startswith("|"):
            break
        cells = [cell.strip() for cell in line.strip("|").split(" | ")]
        name = named_preset(cells[0])
        if len(cells) != 3 or name is None:
            wrong.append(f"{guide_path}:{number}: a row that is not | `NAME` | JOBS | BUILD |")
            continue
        names.append(name)
    return names, wrong


def check_table(guide_path, workflows):
    """What is wrong with the guide's table of presets, against the names of the workflow
    presets."""
    names, wrong = table_rows(guide_path)
    if names is None:
        return wrong
    for name in workflows:
        if name not in names:
            wrong.append(f"{guide_path}: no row for the workflow preset {name}")
    for name in sorted(set(names)):
        if name not in workflows:
            wrong.append(f"{guide_path}: a row for {name}, which is no workflow preset")
        elif names.count(name) > 1:
            wrong.append(f"{guide_path}: {names.count(name)} rows for {name}")
    return wrong


def ancestors(test_presets, name):
    """The names of the test presets that the test preset NAME inherits, directly or through
    another."""
    found = []
    parents = test_presets[name].get("inherits", [])
    if isinstance(parents, str):
        parents = [parents]
    for parent in parents:
        if parent in test_presets and parent not in found:
            found += [parent] + ancestors(test_presets, parent)
    return found


def check_test_presets(presets):
    test_presets = {preset["name"]: preset for preset in presets.get("testPresets", [])}
    if PROGRAMS not in test_presets:
        return [f"no test preset {PROGRAMS}, which leaves out the runner's own checks"]
    wrong = []
    for name, preset in test_presets.items():
        if preset.get("hidden", False):
            continue
        inherits = PROGRAMS in ancestors(test_presets, name)
        if name == RUNNER_BUILD and inherits:
            wrong.append(f"test preset {name}: inherits {PROGRAMS}, so that no build runs the "
                         "runner's own checks")
        if name != RUNNER_BUILD and not inherits:
            wrong.append(f"test preset {name}: does not inherit {PROGRAMS}, so that it runs the "
                         "runner's own checks too")
    if RUNNER_BUILD not in test_presets:
        wrong.append(f"no test preset {RUNNER_BUILD}, which runs the runner's own checks")
    return wrong


def main():
    arguments = parse_arguments()
    presets = read_presets(arguments.presets)
    workflows = workflow_names(presets)
    if arguments.workflows:
        if not workflows:
            sys.exit(f"presets.py: {arguments.presets} has no workflow preset")
        print("\n".join(workflows))
        return
    wrong = check_table(arguments.check_guide, workflows) + check_test_presets(presets)
    for line in wrong:
        print(line)
    if wrong:
        sys.exit(1)
    print(f"{len(workflows)} workflow presets, each a row of {arguments.check_guide}'s table, "
          "and the test presets: nothing wrong")


if __name__ == "__main__":
    main()
