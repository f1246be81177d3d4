"""End-to-end tests of rectangle: the program runs as a real process through pipes."""

import harness

HEADING = ("\n\n Find the Area and Perimeter of a Rectangle :\n"
           "-------------------------------------------------\n")
LENGTH_PROMPT = " Please put leangth: "
WIDTH_PROMPT = " please put width "
ASKED = HEADING + LENGTH_PROMPT + WIDTH_PROMPT


def results(area, perimeter):
    return (f" The area of the rectangle is : {area}\n"
            f" The perimeter of the rectangle is : {perimeter}\n"
            "\n")


class Transcript(harness.ProgramTestCase):
    def test_whole_transcript(self):
        # Input from a pipe is not echoed, so each prompt is followed on its line
        # by the next text: two spaces between the width prompt and the result.
        result = self.program.run(b"4\n5\n")
        self.assertEqual(result.stdout, self.text(
            "\n"
            "\n"
            " Find the Area and Perimeter of a Rectangle :\n"
            "-------------------------------------------------\n"
            " Please put leangth:  please put width  The area of the rectangle is : 20\n"
            " The perimeter of the rectangle is : 18\n"
            "\n"))
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.returncode, 0)


# (what the row shows, standard input, area, perimeter)
RESULT_ROWS = [
    ("4 and 5", b"4\n5\n", "20", "18"),
    ("0 and 7", b"0\n7\n", "0", "14"),
    ("a negative length is not refused", b"-3\n4\n", "-12", "2"),
    ("two negative sides", b"-3\n-4\n", "12", "-14"),
    ("4 and 5 on one line", b"4 5\n", "20", "18"),
    ("+7 and 007: a plus sign, leading zeros are decimal", b"+7\n007\n", "49", "28"),
    ("6 and abc: a failed width is 0", b"6\nabc\n", "0", "12"),
    ("4 and x: a failed width is 0", b"4\nx\n", "0", "8"),
    ("4 and a lone minus", b"4\n-\n", "0", "8"),
    ("4 and 5.9: the fraction stays unread", b"4\n5.9\n", "20", "18"),
    ("4.5: the width read fails on the point", b"4.5\n", "0", "8"),
    ("0x10: the width read fails on the x", b"0x10\n", "0", "0"),
    ("abc: a failed length skips the width read", b"abc\n5\n", "0", "0"),
    ("a lone sign for the length", b"-\n5\n", "0", "0"),
    ("the upper bound is read without failure", b"2147483647\n1\n", "2147483647", "4294967296"),
    ("the lower bound is read without failure", b"-2147483648\n1\n", "-2147483648",
     "-4294967294"),
    ("2147483648 for the length clamps and skips the width", b"2147483648\n5\n", "0",
     "4294967294"),
    ("-2147483649 for the length clamps and skips the width", b"-2147483649\n5\n", "0",
     "-4294967296"),
    ("2147483648 for the width clamps", b"1\n2147483648\n", "2147483647", "4294967296"),
    ("-2147483649 for the width clamps", b"1\n-2147483649\n", "-2147483648", "-4294967294"),
    ("100000 squared is exact, not wrapped", b"100000\n100000\n", "10000000000", "400000"),
    ("the largest sides", b"2147483647\n2147483647\n", "4611686014132420609", "8589934588"),
    ("the smallest sides", b"-2147483648\n-2147483648\n", "4611686018427387904",
     "-8589934592"),
    ("CR LF line ends", b"4\r\n5\r\n", "20", "18"),
    ("blank lines and tabs before each number", b"\n\t4\n \n\t 5\n", "20", "18"),
    ("no newline after the width", b"4\n5", "20", "18"),
    ("empty input", b"", "0", "0"),
    ("input ends after the length", b"4\n", "0", "8"),
]


class Results(harness.ProgramTestCase):
    def test_rows(self):
        self.check_rows(ASKED, results, RESULT_ROWS)


# Where a locale would show: group separators in the area, and a point or a
# comma read as one between groups of digits.
# (what the row shows, standard input, area, perimeter)
LOCALE_ROWS = [
    ("100000 and 100000: no group separator", b"100000\n100000\n", "10000000000", "400000"),
    ("1.000 and 5: a point ends the number", b"1.000\n5\n", "0", "2"),
    ("1,000 and 5: so does a comma", b"1,000\n5\n", "0", "2"),
]


class Locale(harness.ProgramTestCase):
    """The user's locale changes nothing: numbers are read and written as in the classic one."""

    def test_rows_under_other_locales(self):
        self.check_rows_under_locales(ASKED, results, LOCALE_ROWS)


MB = 1024 * 1024

# Input no terminal would send: bytes that are not text, numbers of any length,
# a flood of whitespace.  (what the row shows, standard input, area, perimeter)
HOSTILE_ROWS = [
    ("NUL before the length is not whitespace", b"\x004\n5\n", "0", "0"),
    ("NUL between the sides fails the width", b"4\x005\n", "0", "8"),
    ("NUL after the width ends it", b"4\n5\x00\n", "20", "18"),
    ("byte 0x80 after the length fails the width", b"4\x80\n5\n", "0", "8"),
    ("byte 0xff inside a number", b"4\xff5\n", "0", "8"),
    ("UTF-8 no-break space is not whitespace", b"4\n\xc2\xa05\n", "0", "8"),
    ("a lone carriage return between the sides", b"4\r5\r", "20", "18"),
    ("CR LF between the sides", b"4\r\n5", "20", "18"),
    ("vertical tab and form feed are whitespace", b"\v4\f5\v", "20", "18"),
    ("1 MB of digits for the length clamps and skips the width", b"1" * MB + b"\n5\n", "0",
     "4294967294"),
    ("1 MB of digits for the width clamps", b"4\n" + b"9" * MB + b"\n", "8589934588",
     "4294967302"),
    ("a negative 1 MB number clamps to the lower bound", b"-" + b"9" * MB + b"\n", "0",
     "-4294967296"),
    ("1 MB of leading zeros, then 7", b"0" * MB + b"7 5\n", "35", "24"),
    ("10 MB of mixed whitespace, then 4 and 5", b" \t\n\v\f\r" * (10 * MB // 6) + b"4 5\n", "20",
     "18"),
]


class HostileStreams(harness.ProgramTestCase):
    def test_rows(self):
        self.check_rows(ASKED, results, HOSTILE_ROWS)

    def test_end_of_input_is_no_error(self):
        self.check_end_of_input(ASKED + results("0", "0"))


class Dialogue(harness.ProgramTestCase):
    """The program talks through pipes, where its standard output is fully
    buffered: only the flush before each read makes a prompt appear."""

    def test_length_prompt_is_visible_before_any_input(self):
        session = self.start()
        asked = self.text(HEADING + LENGTH_PROMPT)
        self.assertEqual(session.output_upto(asked), asked)
        self.assertTrue(session.stays_quiet(0.5))

    def test_width_prompt_waits_for_the_width(self):
        session = self.start()
        session.write(b"4\n")
        asked = self.text(ASKED)
        self.assertEqual(session.output_upto(asked), asked)
        self.assertTrue(session.stays_quiet(0.5))
        session.write(b"5\n")
        self.assertEqual(session.wait_exit(), 0)
        self.assertEqual(session.output, asked + self.text(results("20", "18")))

    def test_answered_without_waiting_for_a_width(self):
        # Each answer comes with standard input still open: the program needs
        # no second line.
        for line, area, perimeter in [(b"4 5\n", "20", "18"), (b"4.5\n", "0", "8"),
                                      (b"abc\n", "0", "0"), (b"0x10\n", "0", "0")]:
            with self.subTest(line):
                session = self.start()
                session.write(line)
                self.assertEqual(session.wait_exit(), 0)
                self.assertEqual(session.output, self.text(ASKED + results(area, perimeter)))


class WriteFailure(harness.ProgramTestCase):
    def test_output_that_cannot_be_written(self):
        self.check_write_failures("rectangle", b"4\n5\n", ASKED, before=b"4\n", after=b"5\n")


class OutputCut(harness.ProgramTestCase):
    def test_output_cut_at_every_byte(self):
        # The file size limit breaks wine itself, not just the program's
        # writes; under wine the failures above (/dev/full, a closed
        # descriptor, a reader that leaves) stand for this.
        if self.program.windows:
            self.skipTest("a file size limit stops wine itself")
        self.check_write_failure_at_every_byte("rectangle", b"4\n5\n", ASKED + results("20", "18"))


class Manual(harness.ProgramTestCase):
    """What the manual shows, run on the platform it is written for."""

    def test_figures(self):
        self.check_manual_figures(ASKED, results)

    def test_examples(self):
        self.check_manual_examples()

    def test_session(self):
        self.check_manual_sessions([LENGTH_PROMPT, WIDTH_PROMPT])


class Readme(harness.ProgramTestCase):
    """What README.md shows, run as it stands: a session at a real terminal."""

    def test_session(self):
        self.check_readme_sessions([LENGTH_PROMPT, WIDTH_PROMPT])


class Terminal(harness.ProgramTestCase):
    """Input ended at a real terminal."""

    def test_ctrl_d_ends_input(self):
        self.check_end_of_input_at_terminal(HEADING + LENGTH_PROMPT, [
            (b"", WIDTH_PROMPT + results("0", "0")),
            (b"4", "4" + WIDTH_PROMPT + results("0", "8")),
        ])


class ReadFailure(harness.ProgramTestCase):
    def test_input_that_cannot_be_read(self):
        self.check_read_failures("rectangle", ASKED + results("0", "0"))


if __name__ == "__main__":
    harness.main()
