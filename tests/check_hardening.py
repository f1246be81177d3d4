"""Fails unless each program has the hardening a release build gives it.

    check_hardening.py [--readelf READELF] [--objdump OBJDUMP] PROGRAM...

An ELF program (Linux) must be static-pie: type DYN with the PIE flag, no
program interpreter and no NEEDED library, so it loads at a random address
with nothing but itself; full RELRO (a GNU_RELRO segment and BIND_NOW), and a
stack segment without execute permission.

A PE program (Windows) must have DYNAMIC_BASE, HIGH_ENTROPY_VA and NX_COMPAT
among its DllCharacteristics, and a relocation section, without which Windows
cannot move it.
"""

import argparse
import re
import subprocess
import sys


def run(command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def elf_problems(readelf, program):
    headers = run([readelf, "--file-header", "--program-headers", "--dynamic", "--wide", program])
    problems = []
    kind = re.search(r"^\s*Type:\s+(\S+)", headers, re.MULTILINE)
    if not kind or kind.group(1) != "DYN":
        problems.append(f"ELF type {kind.group(1) if kind else 'unknown'}, not DYN")
    flags_1 = re.search(r"\(FLAGS_1\)\s+(?:Flags:)?(.*)$", headers, re.MULTILINE)
    flags_1 = flags_1.group(1).split() if flags_1 else []
    if "PIE" not in flags_1:
        problems.append("no PIE flag")
    flags = re.search(r"\(FLAGS\)\s+(.*)$", headers, re.MULTILINE)
    flags = flags.group(1).split() if flags else []
    if "BIND_NOW" not in flags and "NOW" not in flags_1 and "(BIND_NOW)" not in headers:
        problems.append("no BIND_NOW")
    segments = re.findall(r"^\s+(\w+)\s+0x[0-9a-f]+\s+0x[0-9a-f]+\s+0x[0-9a-f]+\s+0x[0-9a-f]+"
                          r"\s+0x[0-9a-f]+\s+([RWE ]+?)\s+0x[0-9a-f]+$", headers, re.MULTILINE)
    segments = {name: permissions.replace(" ", "") for name, permissions in segments}
    if "GNU_RELRO" not in segments:
        problems.append("no GNU_RELRO segment")
    if "GNU_STACK" not in segments:
        problems.append("no GNU_STACK segment: the stack may be executable")
    elif "E" in segments["GNU_STACK"]:
        problems.append("an executable stack")
    if "INTERP" in segments:
        problems.append("a program interpreter (PT_INTERP)")
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.*)\]", headers)
    if needed:
        problems.append(f"needs {', '.join(needed)}")
    return problems


def pe_problems(objdump, program):
    headers = run([objdump, "--private-headers", "--section-headers", program])
    problems = []
    characteristics = re.search(r"^DllCharacteristics\s+[0-9a-fA-F]+\n((?:\t\t.*\n)*)", headers,
                                re.MULTILINE)
    characteristics = characteristics.group(1).split() if characteristics else []
    for flag in ("DYNAMIC_BASE", "HIGH_ENTROPY_VA", "NX_COMPAT"):
        if flag not in characteristics:
            problems.append(f"no {flag}")
    if not re.search(r"^\s*\d+\s+\.reloc\s", headers, re.MULTILINE):
        problems.append("no .reloc section")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--readelf", default="readelf")
    parser.add_argument("--objdump", default="x86_64-w64-mingw32-objdump")
    parser.add_argument("programs", nargs="+")
    options = parser.parse_args()
    failed = False
    for program in options.programs:
        with open(program, "rb") as f:
            magic = f.read(4)
        if magic == b"\x7fELF":
            problems = elf_problems(options.readelf, program)
        elif magic[:2] == b"MZ":
            problems = pe_problems(options.objdump, program)
        else:
            problems = ["neither an ELF nor a PE program"]
        if problems:
            print(f"{program}: {'; '.join(problems)}")
            failed = True
        else:
            print(f"{program}: hardened")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
