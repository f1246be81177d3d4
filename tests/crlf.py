#!/usr/bin/env python3
"""crlf.py FOLDER: fails unless FOLDER holds a .txt file, and every .txt file in it ends each of
its lines in CR LF.

CTest reads a test's output with CR LF turned into LF, so a regular expression cannot tell.
"""

import pathlib
import sys


def main():
    folder = pathlib.Path(sys.argv[1])
    paths = sorted(folder.glob("*.txt"))
    if not paths:
        print(f"{folder}: no .txt file")
        sys.exit(1)
    failed = False
    for path in paths:
        text = path.read_bytes()
        if text.count(b"\n") != text.count(b"\r\n") or not text.endswith(b"\r\n"):
            print(f"{path}: not CR LF throughout")
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
