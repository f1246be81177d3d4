#!/usr/bin/env python3
"""Measures circle and rectangle against the same dialogues in plain C stdio.

    python3 bench/benchmark.py [--runs N]

Builds the project's Release build (the default preset) and, next to it in
build/bench, the C versions (bench/*.c, compiled with cc -O2 and the default
linking), then prints one table: instructions per run counted by callgrind
(repeatable on a busy machine), peak memory for 100 MB of leading whitespace,
and wall time from hyperfine as a secondary figure.  Each row shows ours, the
C floor and ours / C.  Needs valgrind, hyperfine, time(1) and a C compiler.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build", "default")
BENCH = os.path.join(ROOT, "build", "bench")
MB = 1024 * 1024


def build():
    subprocess.run(["cmake", "--preset", "default"], cwd=ROOT, check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "default"], cwd=ROOT, check=True,
                   stdout=subprocess.DEVNULL)
    os.makedirs(BENCH, exist_ok=True)
    programs = {}
    for name in ("circle", "rectangle"):
        floor = os.path.join(BENCH, name + "-c")
        subprocess.run([os.environ.get("CC", "cc"), "-O2", "-o", floor,
                        os.path.join(ROOT, "bench", name + ".c")], check=True)
        programs[name] = (os.path.join(BUILD, name, name), floor)
    return programs


def input_file(name, lead, size, tail):
    """A file of size bytes of lead, then tail; written in pieces to keep this script small."""
    path = os.path.join(BENCH, name)
    if not os.path.exists(path) or os.path.getsize(path) != size + len(tail):
        with open(path, "wb") as f:
            piece = lead * MB
            for _ in range(size // MB):
                f.write(piece)
            f.write(lead * (size % MB) + tail)
    return path


def same_output(ours, floor, stdin):
    """Both versions must answer alike, or the comparison means nothing."""
    outputs = []
    for program in (ours, floor):
        with open(stdin, "rb") as f:
            outputs.append(subprocess.run([program], stdin=f, capture_output=True).stdout)
    if outputs[0] != outputs[1]:
        sys.exit(f"benchmark: {ours} and {floor} answer {stdin} differently")


def instructions(program, stdin):
    with tempfile.TemporaryDirectory() as scratch, open(stdin, "rb") as f:
        out = os.path.join(scratch, "callgrind.out")
        run = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}",
                              program], stdin=f, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True, check=True)
    return int(re.search(r"Collected : (\d+)", run.stderr).group(1))


def peak_memory_kib(program, stdin):
    # Through time(1): a child forked from this script would inherit its
    # resident size into its own peak.
    with open(stdin, "rb") as f:
        run = subprocess.run(["/usr/bin/time", "-f", "%M", program], stdin=f,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                             check=True)
    return int(run.stderr.split()[-1])


def wall_seconds(programs, stdin, runs):
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "hyperfine.json")
        subprocess.run(["hyperfine", "--shell=sh", "--warmup", "5", "--runs", str(runs),
                        "--style", "none", "--export-json", out] +
                       [f"'{p}' < '{stdin}' > /dev/null" for p in programs],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out) as f:
            return [result["mean"] for result in json.load(f)["results"]]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=300, help="hyperfine runs per command")
    options = parser.parse_args()
    programs = build()

    spaces_10 = input_file("spaces-10MB", b" ", 10 * MB, b"5\n")
    digits_1 = input_file("digits-1MB", b"1", MB, b"\n")
    spaces_100 = input_file("spaces-100MB", b" ", 100 * MB, b"5\n")

    rows = []
    for name, answer in (("circle", "5"), ("rectangle", "4 5")):
        ours, floor = programs[name]
        one = input_file(f"{name}-one-run", b"", 0, answer.encode() + b"\n")
        # scanf has no rule for a number out of range, so the digits may differ.
        for stdin in (one, spaces_10):
            same_output(ours, floor, stdin)
        for what, stdin in ((f"one run ({answer})", one),
                            ("10 MB of whitespace, then 5", spaces_10),
                            ("1 MB of digits", digits_1)):
            rows.append((f"{name}: instructions, {what}", instructions(ours, stdin),
                         instructions(floor, stdin), "{:,}"))
        rows.append((f"{name}: peak memory (KiB), one run", peak_memory_kib(ours, one),
                     peak_memory_kib(floor, one), "{:,}"))
        rows.append((f"{name}: peak memory (KiB), 100 MB of whitespace",
                     peak_memory_kib(ours, spaces_100), peak_memory_kib(floor, spaces_100),
                     "{:,}"))
        ours_s, floor_s = wall_seconds([ours, floor], one, options.runs)
        rows.append((f"{name}: wall time (ms), one run", ours_s * 1000, floor_s * 1000, "{:.2f}"))

    width = max(len(row[0]) for row in rows)
    print(f"{'measure':<{width}}  {'ours':>14}  {'C stdio':>14}  {'ours/C':>6}")
    for label, ours, floor, form in rows:
        print(f"{label:<{width}}  {form.format(ours):>14}  {form.format(floor):>14}  "
              f"{ours / floor:>6.2f}")
    print(f"\nC floor: cc -O2, default linking ({BENCH}); "
          "wall times are a secondary figure, ratios from one run of this script.")


if __name__ == "__main__":
    main()
