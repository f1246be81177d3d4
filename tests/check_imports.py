"""Fails unless each Windows program imports only DLLs that every Windows has.

    check_imports.py OBJDUMP PROGRAM.exe...

A program that imports libstdc++-6.dll, libgcc_s_seh-1.dll or
libwinpthread-1.dll does not start on a machine without them.
"""

import re
import subprocess
import sys

SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "ucrtbase.dll", "ntdll.dll", "advapi32.dll",
               "user32.dll", "shell32.dll", "ws2_32.dll"}


def imports(objdump, program):
    dump = subprocess.run([objdump, "-p", program], check=True, capture_output=True,
                          text=True).stdout
    return re.findall(r"DLL Name: (\S+)", dump)


def main():
    objdump, programs = sys.argv[1], sys.argv[2:]
    failed = False
    for program in programs:
        names = imports(objdump, program)
        foreign = [name for name in names if name.lower() not in SYSTEM_DLLS and
                   not name.lower().startswith("api-ms-win-")]
        print(f"{program}: imports {', '.join(names) or 'nothing'}")
        if not names or foreign:
            print(f"{program}: needs DLLs that Windows does not have: {', '.join(foreign)}")
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
