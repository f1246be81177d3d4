#!/usr/bin/env python3
"""version-info.py WINDRES PROGRAM RC: fails unless the version information in the .exe
PROGRAM, as windres reads it back, holds the versions and the values of the file RC that the
build compiled into it.

What is compared: the FILEVERSION and PRODUCTVERSION lines and every VALUE line, with
comments dropped and the spaces around commas evened out (windres writes "1, 0, 0, 0" for the
source's "1,0,0,0").
"""

import re
import subprocess
import sys

COMPARED = re.compile(r"^\s*(FILEVERSION|PRODUCTVERSION|VALUE)\b")


def compared_lines(text):
    lines = []
    for line in text.splitlines():
        line = line.split("//")[0]
        if COMPARED.match(line):
            lines.append(re.sub(r"\s*,\s*", ", ", line.strip()))
    return lines


def main():
    windres, program, rc = sys.argv[1:]
    read_back = subprocess.run([windres, "--input", program, "--input-format", "coff",
                                "--output-format", "rc"], check=True, capture_output=True,
                               text=True).stdout
    with open(rc, encoding="utf-8") as f:
        compiled = f.read()
    expected, found = compared_lines(compiled), compared_lines(read_back)
    if not expected:
        print(f"{rc}: no version information to compare")
        sys.exit(1)
    if found != expected:
        print(f"{program}: its version information is not that of {rc}")
        for line in expected:
            if line not in found:
                print(f"    missing: {line}")
        for line in found:
            if line not in expected:
                print(f"    not in {rc}: {line}")
        sys.exit(1)
    print("\n".join(found))


if __name__ == "__main__":
    main()
