"""End-to-end tests of circle: the program runs as a real process through pipes."""

import harness

HEADING = "\n\n Find the area and circumference of any circle :\n"
PROMPT = " Input the radius(1/2 of diameter) of a circle : "


def results(area, circumference):
    return (f" The area of the circle is : {area}\n"
            f" The circumference of the circle is : {circumference}\n"
            "\n")


class Transcript(harness.ProgramTestCase):
    def test_whole_transcript(self):
        # Input from a pipe is not echoed, so the first result follows the prompt
        # on its line: the prompt's trailing space, then the result's leading one.
        result = self.program.run(b"5\n")
        self.assertEqual(result.stdout, self.text(
            "\n"
            "\n"
            " Find the area and circumference of any circle :\n"
            " Input the radius(1/2 of diameter) of a circle :  The area of the circle is : 78.5397\n"
            " The circumference of the circle is : 31.4159\n"
            "\n"))
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.returncode, 0)

    def test_arguments_are_ignored(self):
        program = self.program.with_command(self.program.command + ["7", "--help"])
        result = program.run(b"5\n")
        self.assertEqual(result.stdout, self.text(HEADING + PROMPT + results("78.5397", "31.4159")))
        self.assertEqual(result.returncode, 0)


# (what the row shows, standard input, area, circumference)
RESULT_ROWS = [
    ("one", b"1\n", "3.14159", "6.28318"),
    ("zero", b"0\n", "0", "0"),
    ("five", b"5\n", "78.5397", "31.4159"),
    ("twenty-five", b"25\n", "1963.49", "157.079"),
    ("-3: a negative radius is not refused", b"-3\n", "28.2743", "-18.8495"),
    # Kept in double precision these would print 15.708 and 0.785397.
    ("2.5: the circumference is stored in single precision", b"2.5\n", "19.6349", "15.7079"),
    ("0.5: the area is stored in single precision", b"0.5\n", "0.785398", "3.14159"),
    # The square is rounded to single precision before it meets the factor:
    # squared in double precision these areas would print 0.817128, 24.4545
    # and 69.6933.
    ("0.51: the square is rounded to single precision", b"0.51\n", "0.817127", "3.20442"),
    ("2.79: the square is rounded to single precision", b"2.79\n", "24.4544", "17.5301"),
    ("4.71: the square is rounded to single precision", b"4.71\n", "69.6934", "29.5938"),
    # The radius is read in single precision before it meets the factor: read
    # in double precision these circumferences would print 27.9602 and 32.107.
    ("4.45: the radius is read in single precision", b"4.45\n", "62.2113", "27.9601"),
    ("5.11: the radius is read in single precision", b"5.11\n", "82.0335", "32.1071"),
    # The decimal is rounded once, to the float nearest to it. Each of these
    # lies a little off the point halfway between two floats, nearer to it
    # than to any other double: read into a double it would become that
    # point, and then round to the even one of the two floats, on the wrong
    # side (15.7079, 6.2832, and a radius of 0).
    ("2.5000001192092896: just above halfway, the float above 2.5", b"2.5000001192092896\n",
     "19.6349", "15.708"),
    ("1.0000023245811462: just below halfway, the odd float below", b"1.0000023245811462\n",
     "3.1416", "6.28319"),
    ("7.0064923216240854e-46: just above half the smallest subnormal, not 0",
     b"7.0064923216240854e-46\n", "0", "8.40779e-45"),
    # Exactly halfway, a decimal of 24 digits ties to the even float.
    ("2.50000011920928955078125: exactly halfway, the even float 2.5",
     b"2.50000011920928955078125\n", "19.6349", "15.7079"),
    ("2^-150: exactly half the smallest subnormal, the even 0",
     b"7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319"
     b"094181060791015625e-46\n", "0", "0"),
    # The area is exactly 244544.5 as a float: six digits round half to even.
    ("279: the printed area rounds half to even", b"279\n", "244544", "1753.01"),
    ("44.6: an area of exactly 6249.125", b"44.6\n", "6249.12", "280.23"),
    ("-0: a negative zero prints its sign", b"-0\n", "0", "-0"),
    ("-1e-50: underflows to a negative zero", b"-1e-50\n", "0", "-0"),
    ("1e-46: too small for single precision, reads as 0", b"1e-46\n", "0", "0"),
    ("-1e-46: too small for single precision, reads as -0", b"-1e-46\n", "0", "-0"),
    ("1000: six-digit exponent boundary", b"1000\n", "3.14159e+06", "6283.18"),
    ("0.001: exponent -3 is still fixed", b"0.001\n", "3.14159e-06", "0.00628318"),
    ("1e-5: small exponents in both", b"1e-5\n", "3.14159e-10", "6.28318e-05"),
    ("1e-40: a subnormal radius is kept", b"1e-40\n", "0", "6.28314e-40"),
    ("1e-45: the smallest subnormal", b"1e-45\n", "0", "8.40779e-45"),
    ("2e19: the square overflows", b"2e19\n", "inf", "1.25664e+20"),
    ("-2e19: an overflowing square is positive", b"-2e19\n", "inf", "-1.25664e+20"),
    ("1e39: beyond float clamps to the largest float", b"1e39\n", "inf", "inf"),
    ("-1e39: clamps with its sign", b"-1e39\n", "inf", "-inf"),
    ("3.4028235e38: the largest float itself", b"3.4028235e38\n", "inf", "inf"),
    ("1e+1: a signed exponent", b"1e+1\n", "314.159", "62.8318"),
    ("5E-1: a capital exponent letter", b"5E-1\n", "0.785398", "3.14159"),
    (".5: no digit before the point", b".5\n", "0.785398", "3.14159"),
    ("5.: no digit after the point", b"5.\n", "78.5397", "31.4159"),
    ("+5: a leading plus", b"+5\n", "78.5397", "31.4159"),
    ("1.5.3: a second point ends the number", b"1.5.3\n", "7.06858", "9.42477"),
    ("5e-1x: text after a whole exponent stays unread", b"5e-1x\n", "0.785398", "3.14159"),
    ("5cm: trailing text stays unread", b"5cm\n", "78.5397", "31.4159"),
    ("5 7: one number is read", b"5 7\n", "78.5397", "31.4159"),
    ("abc: not a number", b"abc\n", "0", "0"),
    ("1e: exponent letter without digits", b"1e\n", "0", "0"),
    ("5e-: exponent sign without digits", b"5e-\n", "0", "0"),
    ("5em: unlike 5cm, the e is taken and the read fails", b"5em\n", "0", "0"),
    ("e5: an exponent needs a digit before it", b"e5\n", "0", "0"),
    (".: a lone point", b".\n", "0", "0"),
    ("-: a lone minus", b"-\n", "0", "0"),
    ("+: a lone plus", b"+\n", "0", "0"),
    ("0x10: no hexadecimal form, the 0 is read", b"0x10\n", "0", "0"),
    ("inf: not a number", b"inf\n", "0", "0"),
    ("nan: not a number", b"nan\n", "0", "0"),
    ("blank lines before the number", b"\n\n\n5\n", "78.5397", "31.4159"),
    ("tabs and spaces before the number", b" \t \t5\n", "78.5397", "31.4159"),
    ("CR LF line ends", b"\r\n\r\n5\r\n", "78.5397", "31.4159"),
    ("no newline after the number", b"5", "78.5397", "31.4159"),
    ("empty input: the radius is 0", b"", "0", "0"),
    ("only whitespace: the radius is 0", b" \n\t\r\n", "0", "0"),
]


class Results(harness.ProgramTestCase):
    def test_rows(self):
        self.check_rows(HEADING + PROMPT, results, RESULT_ROWS)


# Where a locale would show: a group separator in 6283.18, a decimal comma
# in both results, and a comma read as the decimal point.
# (what the row shows, standard input, area, circumference)
LOCALE_ROWS = [
    ("1000: no group separator, a decimal point", b"1000\n", "3.14159e+06", "6283.18"),
    ("2.5: the point is the decimal point", b"2.5\n", "19.6349", "15.7079"),
    ("2,5: a comma ends the number", b"2,5\n", "12.5664", "12.5664"),
]


class Locale(harness.ProgramTestCase):
    """The user's locale changes nothing: numbers are read and written as in the classic one."""

    def test_rows_under_other_locales(self):
        self.check_rows_under_locales(HEADING + PROMPT, results, LOCALE_ROWS)


MB = 1024 * 1024

# Input no terminal would send: bytes that are not text, numbers of any length,
# a flood of whitespace.  (what the row shows, standard input, area, circumference)
HOSTILE_ROWS = [
    ("NUL before the number is not whitespace", b"\x005\n", "0", "0"),
    ("NUL ends the number", b"5\x007\n", "78.5397", "31.4159"),
    ("NUL ends a fraction", b"2.5\x009\n", "19.6349", "15.7079"),
    ("NUL after the exponent letter", b"1e\x005\n", "0", "0"),
    ("byte 0x80 before the number", b"\x805\n", "0", "0"),
    ("Latin-1 no-break space is not whitespace", b"\xa05\n", "0", "0"),
    ("UTF-8 no-break space is not whitespace", b"\xc2\xa05\n", "0", "0"),
    ("byte 0xff ends the number", b"5\xff\n", "78.5397", "31.4159"),
    ("byte 0xe9 ends a fraction", b"0.5\xe9\n", "0.785398", "3.14159"),
    ("vertical tab and form feed are whitespace", b"\v\f5\n", "78.5397", "31.4159"),
    ("lone carriage returns are whitespace", b"\r\r5\r", "78.5397", "31.4159"),
    ("1 MB of digits clamps to the largest float", b"1" * MB + b"\n", "inf", "inf"),
    ("1 MB of leading zeros, then 5", b"0" * MB + b"5\n", "78.5397", "31.4159"),
    ("5 and 1 MB of zeros after the point", b"5." + b"0" * MB + b"\n", "78.5397", "31.4159"),
    ("1 MB of zeros after the point underflows to 0", b"0." + b"0" * MB + b"1\n", "0", "0"),
    ("10 MB of mixed whitespace, then 5", b" \t\n\v\f\r" * (10 * MB // 6) + b"5\n", "78.5397",
     "31.4159"),
]


class HostileStreams(harness.ProgramTestCase):
    def test_rows(self):
        self.check_rows(HEADING + PROMPT, results, HOSTILE_ROWS)

    def test_end_of_input_is_no_error(self):
        self.check_end_of_input(HEADING + PROMPT + results("0", "0"))


class Dialogue(harness.ProgramTestCase):
    """The program talks through pipes, where its standard output is fully
    buffered: only the flush before each read makes the prompt appear."""

    def test_prompt_is_visible_before_any_input(self):
        session = self.start()
        asked = self.text(HEADING + PROMPT)
        self.assertEqual(session.output_upto(asked), asked)
        self.assertTrue(session.stays_quiet(0.5))
        session.write(b"5\n")
        self.assertEqual(session.wait_exit(), 0)
        self.assertEqual(session.output, asked + self.text(results("78.5397", "31.4159")))

    def test_blank_lines_keep_it_waiting(self):
        session = self.start()
        asked = self.text(HEADING + PROMPT)
        self.assertEqual(session.output_upto(asked), asked)
        session.write(b"\n \t\n\r\n")
        self.assertTrue(session.stays_quiet(0.5))
        session.write(b"5\n")
        self.assertEqual(session.wait_exit(), 0)
        self.assertEqual(session.output, asked + self.text(results("78.5397", "31.4159")))

    def test_answers_and_exits_with_input_still_open(self):
        session = self.start()
        session.write(b"5\n")
        self.assertEqual(session.wait_exit(), 0)
        self.assertEqual(session.output,
                         self.text(HEADING + PROMPT + results("78.5397", "31.4159")))

    def test_bad_radius_is_answered_at_once(self):
        session = self.start()
        session.write(b"abc\n")
        self.assertEqual(session.wait_exit(), 0)
        self.assertEqual(session.output, self.text(HEADING + PROMPT + results("0", "0")))


class WriteFailure(harness.ProgramTestCase):
    def test_output_that_cannot_be_written(self):
        self.check_write_failures("circle", b"5\n", HEADING + PROMPT, after=b"5\n")


class OutputCut(harness.ProgramTestCase):
    def test_output_cut_at_every_byte(self):
        # The file size limit breaks wine itself, not just the program's
        # writes; under wine the failures above (/dev/full, a closed
        # descriptor, a reader that leaves) stand for this.
        if self.program.windows:
            self.skipTest("a file size limit stops wine itself")
        self.check_write_failure_at_every_byte("circle", b"5\n", HEADING + PROMPT + results("78.5397", "31.4159"))


class Manual(harness.ProgramTestCase):
    """What the manual shows, run on the platform it is written for."""

    def test_figures(self):
        self.check_manual_figures(HEADING + PROMPT, results)

    def test_examples(self):
        self.check_manual_examples()

    def test_session(self):
        self.check_manual_sessions([PROMPT])


class Readme(harness.ProgramTestCase):
    """What README.md shows, run as it stands: a session at a real terminal, and a pipe."""

    def test_session(self):
        self.check_readme_sessions([PROMPT])

    def test_examples(self):
        self.check_readme_examples()


class Terminal(harness.ProgramTestCase):
    """Input ended at a real terminal."""

    def test_ctrl_d_ends_input(self):
        self.check_end_of_input_at_terminal(HEADING + PROMPT, [
            (b"", results("0", "0")),
            (b"5", "5" + results("78.5397", "31.4159")),
        ])


class ReadFailure(harness.ProgramTestCase):
    def test_input_that_cannot_be_read(self):
        self.check_read_failures("circle", HEADING + PROMPT + results("0", "0"))


if __name__ == "__main__":
    harness.main()
