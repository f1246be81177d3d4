#!/usr/bin/env python3
"""stand-in.py FAULT PROGRAM [ARG...]

A stand-in for PROGRAM that is wrong in exactly one way, FAULT, for the runner's own checks (at
the end of tests/CMakeLists.txt): run.py starts it with --launcher, and the tables that guard
against FAULT must fail it. A runner gone blind to FAULT would pass it, since in every other
way it is PROGRAM: PROGRAM reads the stand-in's standard input and writes its standard error
itself, and its standard output, taken whole, is written on as the program writes it (a write
that fails is reported, status 1), altered by FAULT:

  stderr     a line on standard error, where none belongs
  status     exit status 1, whatever PROGRAM's
  heading    the heading one byte off: one empty line before it, not two
  locale     the results as the user's locale writes numbers (its decimal point, its group
             separator), which PROGRAM must never do
  unflushed  the closing empty line's byte written only after the writes were checked, as if
             it were left in the buffer to the end: its failure goes unreported

The output comes all at once, after PROGRAM has ended, so a stand-in is for the tables whose
rows give all their input at the start (a pipe, a file), not for a dialogue.
"""

import locale
import os
import re
import subprocess
import sys

FAULTS = ("stderr", "status", "heading", "locale", "unflushed")


def write(data):
    """Writes data to standard output, a piece at a time as the system takes it, so that a
    file that fills up holds all it had room for; False when a write failed."""
    while data:
        try:
            written = os.write(1, data)
        except OSError:
            return False
        data = data[written:]
    return True


def localised(match):
    """A result as the user's locale writes it: 6283.18 as 6.283,18 under de_DE."""
    number = match[0].decode("ascii")
    sign = "-" if number.startswith("-") else ""
    whole, point, fraction = number.lstrip("-").partition(".")
    text = sign + locale.format_string("%d", int(whole), grouping=True)
    if point:
        text += locale.localeconv()["decimal_point"] + fraction
    return text.encode("utf-8")


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in FAULTS:
        sys.exit(f"usage: stand-in.py {{{','.join(FAULTS)}}} PROGRAM [ARG...]")
    fault, command = sys.argv[1], sys.argv[2:]
    name = os.path.splitext(os.path.basename(command[0]))[0]
    ran = subprocess.run(command, stdout=subprocess.PIPE)
    output, status = ran.stdout, ran.returncode

    if fault == "stderr":
        print(f"{name}: a message where none belongs", file=sys.stderr, flush=True)
    if fault == "status":
        status = 1
    if fault == "heading":
        output = output.replace(b"\n\n", b"\n", 1)
    if fault == "locale":
        try:
            locale.setlocale(locale.LC_ALL, "")
        except locale.Error:
            pass  # a locale that does not exist leaves the classic one, as it would a program
        # Each result stands after " : " at the end of its line.
        output = re.sub(rb"(?<= : )-?[0-9]+(\.[0-9]+)?(?=\r?\n)", localised, output)

    last = b""
    if fault == "unflushed":
        output, last = output[:-1], output[-1:]
    if write(output):
        write(last)  # the fault: this write's failure goes unreported
    else:
        print(f"{name}: cannot write to standard output", file=sys.stderr, flush=True)
        status = 1
    sys.exit(status)


if __name__ == "__main__":
    main()
