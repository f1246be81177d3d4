#!/usr/bin/env python3
"""Measures each program against the same dialogue in plain C stdio.

    bench/benchmark.py [--runs N] [--quick]

Builds, in build/bench, the programs as the .deb has them (no build type, the flags of
dpkg-buildflags with hardening=+all, linked against the system's libraries), and installs them
into build/bench/installed. It measures each program the install put in its bin/, as the .deb's
are those of /usr/bin: NAME against its C version, bench/NAME.c, given the answer
bench/NAME.input for one run, and it stops on a program without either. The C versions and a
one-line iostream program (bench/iostream.cpp, the start-up floor of any C++ program here) are
built with the same flags. Then one row as each is measured: the text segment's size,
instructions counted by callgrind, which repeat from run to run, peak memory (the median of 9
runs) and wall time (hyperfine), each with ours, the other's and the ratio. --quick measures
small inputs a few times: a smoke test whose figures mean little. Needs the jobs build and
benchmark of tools/packages.
"""

import argparse
import json
import os
import re
import shlex
import shutil
import statistics
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BENCH = os.path.join(ROOT, "build", "bench")
MB = 1024 * 1024


def output(*command, **options):
    return subprocess.run(command, check=True, capture_output=True, text=True, **options)


class Program:
    """One of ours as the .deb installs it, with its C version and the answer a run of it is
    given (bench/NAME.input)."""

    def __init__(self, name, ours, c_version, answer):
        self.name = name
        self.ours = ours
        self.c_version = c_version
        self.answer = answer


def installed_programs(prefix):
    """The names of the programs that the install into prefix put in its bin/."""
    return sorted(os.listdir(os.path.join(prefix, "bin")))


def build():
    env = dict(os.environ, DEB_BUILD_MAINT_OPTIONS="hardening=+all")
    flags = {name: output("dpkg-buildflags", "--get", name, env=env).stdout.strip()
             for name in ("CPPFLAGS", "CFLAGS", "CXXFLAGS", "LDFLAGS")}
    # As debhelper passes them: CMake reads no CPPFLAGS.
    env.update(CXXFLAGS=f"{flags['CXXFLAGS']} {flags['CPPFLAGS']}", LDFLAGS=flags["LDFLAGS"])
    build_dir = os.path.join(BENCH, "programs")
    output("cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=None",
           "-DBUILD_TESTING=OFF", env=env)
    output("cmake", "--build", build_dir)
    # Made anew, so that a program the build no longer has is not measured.
    prefix = os.path.join(BENCH, "installed")
    shutil.rmtree(prefix, ignore_errors=True)
    output("cmake", "--install", build_dir, "--prefix", prefix)

    def compile_with(compiler, language, source):
        binary = os.path.join(BENCH, os.path.splitext(source)[0] + "-floor")
        output(compiler, *shlex.split(f"{flags['CPPFLAGS']} {flags[language]} {flags['LDFLAGS']}"),
               "-o", binary, os.path.join(ROOT, "bench", source))
        return binary

    programs = []
    for name in installed_programs(prefix):
        c_version = os.path.join(ROOT, "bench", name + ".c")
        answer = os.path.join(ROOT, "bench", name + ".input")
        for needed in (c_version, answer):
            if not os.path.isfile(needed):
                raise SystemExit(f"benchmark: the program {name} has no {needed}")
        programs.append(Program(name, os.path.join(prefix, "bin", name),
                                compile_with("cc", "CFLAGS", name + ".c"), answer))
    if not programs:
        raise SystemExit(f"benchmark: the install in {prefix} has no program")
    return programs, compile_with("c++", "CXXFLAGS", "iostream.cpp")


def input_file(name, text):
    path = os.path.join(BENCH, name)
    with open(path, "wb") as f:
        f.write(text)
    return path


def text_size(program):
    """The bytes of the program's text segment, as size(1) counts them: the size of the file
    itself rounds to pages, and so reads the same for every program this small."""
    berkeley = output("size", "--format=berkeley", program).stdout.splitlines()
    return int(berkeley[1].split()[0])


def instructions(program, stdin):
    with tempfile.TemporaryDirectory() as scratch, open(stdin, "rb") as f:
        run = subprocess.run(["valgrind", "--tool=callgrind",
                              f"--callgrind-out-file={scratch}/out", program], stdin=f,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                             check=True)
    return int(re.search(r"Collected : (\d+)", run.stderr).group(1))


def peak_kib(program, stdin):
    """The median of 9 runs, through time(1): a child of this script would start with its size."""
    sizes = []
    for _ in range(9):
        with open(stdin, "rb") as f:
            run = subprocess.run(["/usr/bin/time", "-f", "%M", program], stdin=f, check=True,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        sizes.append(int(run.stderr.split()[-1]))
    return statistics.median(sizes)


def wall_ms(programs, stdin, runs):
    with tempfile.TemporaryDirectory() as scratch:
        subprocess.run(["hyperfine", "--shell=sh", "--warmup", "5", "--runs", str(runs),
                        "--style", "none", "--export-json", f"{scratch}/out"] +
                       [f"{shlex.quote(p)} < {shlex.quote(stdin)} > /dev/null" for p in programs],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(f"{scratch}/out") as f:
            return [result["mean"] * 1000 for result in json.load(f)["results"]]


def report(label, ours, other, form="{:,}"):
    # hyperfine takes the shell's own time off, which can leave nothing of a short run.
    ratio = f"{ours / other:6.2f}" if other > 0 else "     -"
    print(f"{label:<60}  {form.format(ours):>14}  {form.format(other):>14}  {ratio}", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=300, help="hyperfine runs per command")
    parser.add_argument("--quick", action="store_true", help="small inputs, 10 runs")
    options = parser.parse_args()
    scale, runs = (10, 10) if options.quick else (1, options.runs)
    os.makedirs(BENCH, exist_ok=True)
    programs, iostream = build()
    spaces = input_file("spaces", b" " * (10 * MB // scale) + b"5\n")
    digits = input_file("digits", b"1" * (MB // scale) + b"\n")
    flood = input_file("flood", b" " * (100 * MB // scale) + b"5\n")
    print(f"{'measure':<60}  {'ours':>14}  {'other':>14}  {'ratio':>6}")
    print("(other: the C version, or where the row says so the one-line iostream program)")
    for measured in programs:
        name, ours, c, one = measured.name, measured.ours, measured.c_version, measured.answer
        for stdin in (one, spaces):  # else the comparison means nothing
            answers = set()
            for program in (ours, c):
                with open(stdin, "rb") as f:
                    answers.add(subprocess.run([program], stdin=f, capture_output=True).stdout)
            if len(answers) != 1:
                raise SystemExit(f"benchmark: {ours} and {c} answer {stdin} differently")
        report(f"{name}: text size (bytes)", text_size(ours), text_size(c))
        one_run = instructions(ours, one)
        report(f"{name}: instructions, one run", one_run, instructions(c, one))
        report(f"{name}: instructions, {10 / scale:g} MB of whitespace, then the number",
               instructions(ours, spaces), instructions(c, spaces))
        report(f"{name}: instructions, {1 / scale:g} MB of digits", instructions(ours, digits),
               instructions(c, digits))
        report(f"{name}: instructions, one run, against one line of iostream", one_run,
               instructions(iostream, one))
        report(f"{name}: peak memory (KiB), one run", peak_kib(ours, one), peak_kib(c, one))
        report(f"{name}: peak memory (KiB), {100 / scale:g} MB of whitespace",
               peak_kib(ours, flood), peak_kib(c, flood))
        report(f"{name}: wall time (ms), one run", *wall_ms([ours, c], one, runs), "{:.2f}")


if __name__ == "__main__":
    main()
