"""The manuals quote each message a program writes whole, on one line, at any width.

    test_manuals.py [--groff GROFF] MANUAL...

A MANUAL is a man page (NAME.1), rendered here by groff as man renders it at
a terminal, at widths from 20 to 200 columns, or a Windows manual (NAME.txt),
already rendered. A user who searches for the line the program wrote must
find it, never split by a line break or a hyphen.
"""

import argparse
import os
import subprocess
import sys
import unittest

import harness

WIDTHS = range(20, 201, 9)


def rendered(groff, page, width):
    return subprocess.run([groff, "-man", "-Tutf8", f"-rLL={width}n", "-P-c", "-P-b", "-P-u",
                           page], check=True, capture_output=True, text=True).stdout


class Messages(unittest.TestCase):
    options = None  # set below

    def assert_whole(self, text, messages):
        lines = [line.strip() for line in text.splitlines()]
        for message in messages:
            self.assertIn(message, lines, "not on a line of its own")

    def test_each_message_is_whole_on_one_line(self):
        for manual in self.options.manuals:
            name = os.path.basename(manual).split(".")[0]
            messages = [f"{name}: {harness.READ_FAILURE}", f"{name}: {harness.WRITE_FAILURE}"]
            if manual.endswith(".txt"):
                with self.subTest(manual), open(manual, encoding="ascii") as f:
                    self.assert_whole(f.read(), messages)
                continue
            for width in WIDTHS:
                with self.subTest(manual, width=width):
                    self.assert_whole(rendered(self.options.groff, manual, width), messages)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--groff", default="groff")
    parser.add_argument("manuals", nargs="+")
    Messages.options = parser.parse_args()
    unittest.main(argv=[sys.argv[0]], verbosity=2)
