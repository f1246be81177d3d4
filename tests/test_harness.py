"""The harness's retry under an emulator: once for a start that failed, never for an answer.

    test_harness.py

The programs write their dialogue whatever their input, so a run that gave
no output at all never got to start, and the status it ended with is the
emulator's own: it runs once more. A run that wrote something, or that a
signal killed (SIGPIPE, when the reader has gone), is the program's answer.
"""

import os
import signal
import tempfile
import unittest

import harness


class Retry(unittest.TestCase):
    def runs_of(self, script):
        """How often a program that does script ran, run once by the harness as if emulated,
        and the result."""
        with tempfile.TemporaryDirectory() as scratch:
            log = os.path.join(scratch, "runs")
            program = harness.Program(["sh", "-c", f'echo run >> "$0"; {script}', log], "\n",
                                      emulated=True)
            result = program.run(b"")
            with open(log) as f:
                return len(f.readlines()), result

    def test_a_death_by_signal_is_an_answer(self):
        runs, result = self.runs_of("kill -PIPE $$")
        self.assertEqual((runs, result.returncode), (1, -signal.SIGPIPE))

    def test_output_is_an_answer(self):
        runs, result = self.runs_of("echo 0")
        self.assertEqual((runs, result.stdout), (1, b"0\n"))

    def test_no_output_at_all_runs_again(self):
        runs, _ = self.runs_of("exit 0")
        self.assertEqual(runs, 2)


if __name__ == "__main__":
    unittest.main(verbosity=2)
