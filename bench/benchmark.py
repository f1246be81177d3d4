#!/usr/bin/env python3
"""Measures circle and rectangle against the same dialogues in plain C stdio.

    bench/benchmark.py [--runs N] [--quick]

Builds, in build/bench, the programs as the .deb has them (CMake's build
with no build type and the flags of a hardened Debian package:
dpkg-buildflags with hardening=+all, linked against the system's libraries),
the C versions (bench/*.c) with the same flags, and a one-line iostream
program (bench/iostream.cpp), the start-up floor of any C++ program here.
It then prints one row as each is measured: instructions per run counted by
callgrind (repeatable on a busy machine), peak memory, and wall time from
hyperfine.  Each row shows ours, the other and the ratio; each program's
stripped size comes first.  --quick measures small inputs with few runs: a
smoke test that every measure still runs, whose figures mean little.  Needs
the jobs build and benchmark of tools/packages.
"""

import argparse
import json
import os
import re
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BENCH = os.path.join(ROOT, "build", "bench")
BUILD = os.path.join(BENCH, "programs")
MB = 1024 * 1024


# The tools the benchmark runs, beside the C compiler.
TOOLS = ("cmake", "ninja", "valgrind", "hyperfine", "/usr/bin/time", "strip", "dpkg-buildflags")


def check_tools(*compilers):
    missing = [tool for tool in TOOLS + compilers if not shutil.which(tool)]
    if missing:
        sys.exit(f"benchmark: {', '.join(missing)} not found; install what it needs with\n"
                 "    sudo apt-get install $(tools/packages build benchmark)")


def build_flags(*names):
    """A hardened Debian package's flags, as dpkg-buildflags gives them."""
    environment = dict(os.environ, DEB_BUILD_MAINT_OPTIONS="hardening=+all")
    return {name: subprocess.run(["dpkg-buildflags", "--get", name], check=True,
                                 capture_output=True, text=True, cwd=ROOT,
                                 env=environment).stdout.strip() for name in names}


def build(cc, cxx):
    flags = build_flags("CPPFLAGS", "CFLAGS", "CXXFLAGS", "LDFLAGS")
    # As debhelper's cmake build passes them: CMake reads no CPPFLAGS.
    environment = dict(os.environ, CXXFLAGS=f"{flags['CXXFLAGS']} {flags['CPPFLAGS']}",
                       LDFLAGS=flags["LDFLAGS"])
    subprocess.run(["cmake", "-S", ROOT, "-B", BUILD, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=None",
                    "-DBUILD_TESTING=OFF"], check=True, stdout=subprocess.DEVNULL,
                   env=environment)
    subprocess.run(["cmake", "--build", BUILD], check=True, stdout=subprocess.DEVNULL)

    def compile_with(compiler, language_flags, source, output):
        subprocess.run([compiler] + shlex.split(flags["CPPFLAGS"]) +
                       shlex.split(flags[language_flags]) + shlex.split(flags["LDFLAGS"]) +
                       ["-o", output, os.path.join(ROOT, "bench", source)], check=True)
        return output

    programs = {}
    for name in ("circle", "rectangle"):
        floor = compile_with(cc, "CFLAGS", name + ".c", os.path.join(BENCH, name + "-c"))
        programs[name] = (os.path.join(BUILD, name, name), floor)
    iostream = compile_with(cxx, "CXXFLAGS", "iostream.cpp", os.path.join(BENCH, "iostream"))
    return programs, iostream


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


def stripped_size(program):
    """The size of program without its symbols and debugging sections, as a package has it."""
    with tempfile.TemporaryDirectory() as scratch:
        copy = os.path.join(scratch, "stripped")
        subprocess.run(["strip", "-o", copy, program], check=True)
        return os.path.getsize(copy)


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


def peak_memory_kib(program, stdin, runs=9):
    """The median peak resident size of runs runs: it moves by a few pages from
    run to run, as the programs load at a random address."""
    sizes = []
    for _ in range(runs):
        # Through time(1): a child forked from this script would inherit its
        # resident size into its own peak.
        with open(stdin, "rb") as f:
            run = subprocess.run(["/usr/bin/time", "-f", "%M", program], stdin=f,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                 check=True)
        sizes.append(int(run.stderr.split()[-1]))
    return statistics.median(sizes)


def wall_seconds(programs, stdin, runs):
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "hyperfine.json")
        subprocess.run(["hyperfine", "--shell=sh", "--warmup", "5", "--runs", str(runs),
                        "--style", "none", "--export-json", out] +
                       [f"'{p}' < '{stdin}' > /dev/null" for p in programs],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out) as f:
            return [result["mean"] for result in json.load(f)["results"]]


ROW = "{:<60}  {:>14}  {:>14}  {:>6}"


def report(label, ours, floor, form):
    print(ROW.format(label, form.format(ours), form.format(floor), f"{ours / floor:.2f}"),
          flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     epilog=__doc__.split("\n\n", 2)[2],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=300, help="hyperfine runs per command")
    parser.add_argument("--quick", action="store_true",
                        help="small inputs and 10 runs: a smoke test, not a measurement")
    options = parser.parse_args()
    scale = 10 if options.quick else 1
    if options.quick:
        options.runs = 10
    cc = os.environ.get("CC", "cc")
    cxx = os.environ.get("CXX", "c++")
    check_tools(cc, cxx)
    programs, iostream = build(cc, cxx)

    def megabytes(n):
        """The size of an input of n MB, as --quick scales it."""
        return f"{n / scale:g}"

    spaces_10 = input_file(f"spaces-{megabytes(10)}MB", b" ", 10 * MB // scale, b"5\n")
    digits_1 = input_file(f"digits-{megabytes(1)}MB", b"1", MB // scale, b"\n")
    spaces_100 = input_file(f"spaces-{megabytes(100)}MB", b" ", 100 * MB // scale, b"5\n")

    for name in ("circle", "rectangle"):
        ours, floor = programs[name]
        print(f"{name}: stripped size {stripped_size(ours):,} bytes "
              f"(the C version: {stripped_size(floor):,} bytes; both linked dynamically)")
    print()

    print(ROW.format("measure", "ours", "other", "ratio"), flush=True)
    print("(other: the C stdio version, or where the row says so the one-line iostream program)")
    for name, answer in (("circle", "5"), ("rectangle", "4 5")):
        ours, floor = programs[name]
        one = input_file(f"{name}-one-run", b"", 0, answer.encode() + b"\n")
        # scanf has no rule for a number out of range, so the digits may differ.
        for stdin in (one, spaces_10):
            same_output(ours, floor, stdin)
        one_run = instructions(ours, one)
        report(f"{name}: instructions, one run ({answer})", one_run, instructions(floor, one),
               "{:,}")
        for what, stdin in ((f"{megabytes(10)} MB of whitespace, then 5", spaces_10),
                            (f"{megabytes(1)} MB of digits", digits_1)):
            report(f"{name}: instructions, {what}", instructions(ours, stdin),
                   instructions(floor, stdin), "{:,}")
        report(f"{name}: instructions, one run, against one line of iostream", one_run,
               instructions(iostream, one), "{:,}")
        report(f"{name}: peak memory (KiB), one run", peak_memory_kib(ours, one),
               peak_memory_kib(floor, one), "{:,}")
        report(f"{name}: peak memory (KiB), {megabytes(100)} MB of whitespace",
               peak_memory_kib(ours, spaces_100), peak_memory_kib(floor, spaces_100), "{:,}")
        ours_s, floor_s = wall_seconds([ours, floor], one, options.runs)
        report(f"{name}: wall time (ms), one run", ours_s * 1000, floor_s * 1000, "{:.2f}")

    print(f"\nInstruction counts repeat from run to run. Peak memory is the median of 9 runs "
          f"and wall time the mean of {options.runs}; both vary from run to run. "
          f"Inputs in {BENCH}.")


if __name__ == "__main__":
    main()
