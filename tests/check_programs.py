#!/usr/bin/env python3
"""Fails unless each built program is linked and laid out as every build makes it.

    check_programs.py [--readelf READELF] [--objdump OBJDUMP] PROGRAM...

An ELF program (Linux) must be position-independent (type DYN with the PIE
flag), with a stack segment without execute permission, and linked against
the system's C and C++ libraries: a program interpreter, and libc.so.6 and
libstdc++.so.6 among its NEEDED libraries. A copy of the C library linked in
would miss every fix the system's gets.

A PE program (Windows) must have DYNAMIC_BASE, HIGH_ENTROPY_VA and NX_COMPAT
among its DllCharacteristics and a relocation section, without which Windows
cannot move it; the stack protector's check (libssp, linked in); it must
import only DLLs that every Windows has, and carry no winpthreads, whose
notice the zip does not carry.
"""

import argparse
import re
import subprocess
import sys

SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "ucrtbase.dll", "ntdll.dll", "advapi32.dll",
               "user32.dll", "shell32.dll", "ws2_32.dll"}

# What libssp's __stack_chk_fail writes before it ends a program whose stack
# was smashed: there even when the .exe is stripped of its symbols.
STACK_PROTECTOR_MESSAGE = b"*** stack smashing detected ***"


def run(command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def elf_problems(options, program):
    headers = run([options.readelf, "--file-header", "--program-headers", "--dynamic", "--wide",
                   program])
    problems = []
    kind = re.search(r"^\s*Type:\s+(\S+)", headers, re.MULTILINE)
    if not kind or kind.group(1) != "DYN":
        problems.append(f"ELF type {kind.group(1) if kind else 'unknown'}, not DYN")
    flags_1 = re.search(r"\(FLAGS_1\)\s+(?:Flags:)?(.*)$", headers, re.MULTILINE)
    if "PIE" not in (flags_1.group(1).split() if flags_1 else []):
        problems.append("no PIE flag")
    segments = re.findall(r"^\s+(\w+)\s+0x[0-9a-f]+\s+0x[0-9a-f]+\s+0x[0-9a-f]+\s+0x[0-9a-f]+"
                          r"\s+0x[0-9a-f]+\s+([RWE ]+?)\s+0x[0-9a-f]+$", headers, re.MULTILINE)
    segments = {name: permissions.replace(" ", "") for name, permissions in segments}
    if "GNU_STACK" not in segments:
        problems.append("no GNU_STACK segment: the stack may be executable")
    elif "E" in segments["GNU_STACK"]:
        problems.append("an executable stack")
    if "INTERP" not in segments:
        problems.append("no program interpreter: linked statically")
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.*)\]", headers)
    for library in ("libc.so.6", "libstdc++.so.6"):
        if library not in needed:
            problems.append(f"{library} not linked dynamically")
    return problems, [f"needs {', '.join(needed)}"]


def pe_problems(options, program):
    headers = run([options.objdump, "--private-headers", "--section-headers", program])
    problems = []
    characteristics = re.search(r"^DllCharacteristics\s+[0-9a-fA-F]+\n((?:\t\t.*\n)*)", headers,
                                re.MULTILINE)
    characteristics = characteristics.group(1).split() if characteristics else []
    for flag in ("DYNAMIC_BASE", "HIGH_ENTROPY_VA", "NX_COMPAT"):
        if flag not in characteristics:
            problems.append(f"no {flag}")
    if not re.search(r"^\s*\d+\s+\.reloc\s", headers, re.MULTILINE):
        problems.append("no .reloc section")
    dlls = re.findall(r"DLL Name: (\S+)", headers)
    foreign = [name for name in dlls if name.lower() not in SYSTEM_DLLS and
               not name.lower().startswith("api-ms-win-")]
    if not dlls:
        problems.append("imports nothing: not a program of this toolchain")
    if foreign:
        problems.append(f"needs DLLs that Windows does not have: {', '.join(foreign)}")
    with open(program, "rb") as f:
        content = f.read()
    if STACK_PROTECTOR_MESSAGE not in content:
        problems.append("no stack protector")
    if b"winpthreads" in content:
        problems.append("carries winpthreads")
    return problems, [f"imports {', '.join(dlls)}"]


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
            problems, notes = elf_problems(options, program)
        elif magic[:2] == b"MZ":
            problems, notes = pe_problems(options, program)
        else:
            problems, notes = ["neither an ELF nor a PE program"], []
        verdict = "; ".join(problems) if problems else "as every build makes it"
        print(f"{program}: {verdict}" + (f" ({', '.join(notes)})" if notes else ""))
        failed = failed or bool(problems)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
