#!/usr/bin/env python3
"""stand-in.py: a small dialogue program for the runner's own checks (at the end of
tests/CMakeLists.txt), right by default and wrong in exactly one way, a fault, when the
environment's STAND_IN_FAULT names it. Its case file, stand-in.toml, says what it does: it asks
for two numbers on standard output, reads them from standard input and prints their sum and
their product, then an empty line. Like the programs the runner tests, it shows each prompt
before it reads, reads no more than a number at a time, counts a word that is no number as 0
and then reads no more, and reports on standard error a read or a write that the system
refused, status 1. FAULTS below says what each fault does. Where the environment's
STAND_IN_WINDOWS is 1, it ends its lines as a Windows program does, in CR LF.
"""

import locale
import os
import signal
import sys
import time

HEADING = "\n\n The sum and the product of two numbers :\n"
PROMPTS = (" First number : ", " Second number : ")
RESULTS = " The sum is : {}\n The product is : {}\n\n"
READ_FAILED = "stand-in: cannot read standard input\n"
WRITE_FAILED = "stand-in: cannot write to standard output\n"
FAULTS = {
    "stderr": "a line on standard error, where none belongs",
    "exit-1": "exit status 1 where it would exit 0",
    "exit-2": "exit status 2 where it would exit 1",
    "heading": "the heading one byte off: one empty line before it, not two",
    "case": "the heading's first word in lower case: a text as long, that differs in case only",
    "digit": "the sum's last digit one more (9 becomes 0): a text as long",
    "locale": "the results as the user's locale writes numbers (its decimal point, its group "
              "separator)",
    "unflushed": "the closing empty line written after the writes were checked, as if it were "
                 "left in a buffer to the end: its failure goes unreported",
    "arguments": "a line on standard error when it is given arguments",
    "early-prompt": "the second prompt written a moment (0.2 s) after the first, before the first "
                    "number is read: a runner that waits less for quiet misses it",
    "no-read": "it exits 0 after the first prompt, reading nothing",
    "reads-to-end": "it reads on to the end of its input before it answers",
    "lingers": "after its answer, it waits for the end of its input before it exits",
    "hangs": "after its answer, it never ends",
}
WHITESPACE = b" \t\n\v\f\r"


class Output:
    """Standard output, each text written as the system takes it, so that a file that fills up
    holds all it had room for; after a write fails, nothing more is written."""

    def __init__(self, newline):
        self.failed = False
        self.newline = newline

    def write(self, text):
        data = text.replace("\n", self.newline).encode("ascii")
        while data and not self.failed:
            try:
                written = os.write(1, data)
            except OSError:
                self.failed = True
                return
            data = data[written:]


class Input:
    """Standard input, read a byte at a time, so that nothing is read before a number is asked
    for; after a read the system refused, every read finds the end."""

    def __init__(self):
        self.failed = False

    def byte(self):
        if self.failed:
            return b""
        try:
            return os.read(0, 1)
        except OSError:
            self.failed = True
            return b""

    def number(self):
        """The next word of input as a number, or None where input ended first or the word is
        no number."""
        byte = self.byte()
        while byte and byte in WHITESPACE:
            byte = self.byte()
        word = b""
        while byte and byte not in WHITESPACE:
            word += byte
            byte = self.byte()
        try:
            return float(word)
        except ValueError:
            return None

    def read_to_end(self):
        while self.byte():
            pass


def shown(number, fault):
    """A number as the results show it: as C's %g writes it, or under the locale fault, as the
    user's locale does."""
    if fault == "locale":
        return locale.format_string("%g", number, grouping=True)
    return f"{number:g}"


def one_more(text):
    """The text with its last digit one more, 9 becoming 0."""
    digit = int(text[-1])
    return text[:-1] + str((digit + 1) % 10)


def main():
    fault = os.environ.get("STAND_IN_FAULT", "")
    if fault and fault not in FAULTS:
        sys.exit(f"stand-in.py: STAND_IN_FAULT={fault} is none of {', '.join(FAULTS)}")
    if fault == "locale":
        try:
            locale.setlocale(locale.LC_ALL, "")
        except locale.Error:
            pass  # a locale that does not exist leaves the classic one, as it would a program
    newline = "\r\n" if os.environ.get("STAND_IN_WINDOWS") == "1" else "\n"
    output, given = Output(newline), Input()

    heading = HEADING
    if fault == "heading":
        heading = heading[1:]
    if fault == "case":
        heading = heading.replace("The", "the", 1)
    output.write(heading)
    output.write(PROMPTS[0])
    if fault == "early-prompt":
        time.sleep(0.2)
        output.write(PROMPTS[1])
    if fault == "no-read":
        sys.exit(0)
    first = given.number()
    if fault != "early-prompt":
        output.write(PROMPTS[1])
    second = None
    if first is not None:
        second = given.number()
    if fault == "reads-to-end":
        given.read_to_end()

    if first is None:
        first = 0.0
    if second is None:
        second = 0.0
    total = shown(first + second, fault)
    if fault == "digit":
        total = one_more(total)
    results = RESULTS.format(total, shown(first * second, fault))
    last = ""
    if fault == "unflushed":
        results, last = results[:-1], results[-1:]
    output.write(results)
    if fault == "lingers":
        given.read_to_end()
    if fault == "hangs":
        signal.pause()

    status = 0
    if given.failed:
        print(READ_FAILED.replace("\n", newline), end="", file=sys.stderr, flush=True)
        status = 1
    if output.failed:
        print(WRITE_FAILED.replace("\n", newline), end="", file=sys.stderr, flush=True)
        status = 1
    if last:
        try:
            os.write(1, last.encode("ascii"))  # the fault: this write's failure goes unreported
        except OSError:
            pass
    if fault == "stderr":
        print("stand-in: a line where none belongs", file=sys.stderr, flush=True)
    if fault == "arguments" and len(sys.argv) > 1:
        print(f"stand-in: the arguments {sys.argv[1:]}", file=sys.stderr, flush=True)
    if fault == "exit-1" and status == 0:
        status = 1
    if fault == "exit-2" and status == 1:
        status = 2
    sys.exit(status)


if __name__ == "__main__":
    main()
