"""Runs a console program as a real process and watches what it writes.

The test files import this module, then call main(), which takes the program
to run from the command line:

    test_circle.py --program PATH [--emulator CMD]... [--newline lf|crlf]
                   [--manual PAGE] [--groff GROFF] [unittest args]

--emulator words go before the program (wine for a Windows build).  --newline
says what the program writes for each "\\n" of its texts: the expected texts in
the tests are written with "\\n" and turned into the platform's line end here,
so CR LF is expected exactly where the runtime's text mode writes it.
--manual is the program's manual as the build made it for its platform: a
man page, rendered here by groff as man renders it, or a Windows manual
(NAME.txt), already rendered.
"""

import argparse
import os
import re
import resource
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import unittest

# Generous: a loaded machine or a cold emulator may take seconds to start a process.
TIMEOUT = 60.0

# What a program writes to standard error, after its name and ": ".
READ_FAILURE = "cannot read standard input"
WRITE_FAILURE = "cannot write to standard output"

README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "README.md")

# Locales that write numbers otherwise than the classic locale does, each
# made by localedef from Debian's locale sources where it is not installed:
# a decimal comma with a point between groups of three digits, and a point
# with a comma between them.
GROUPING_LOCALES = ["de_DE.UTF-8", "en_US.UTF-8"]


class Program:
    def __init__(self, command, newline, emulated, manual=None, groff="groff"):
        self.command = command
        self.newline = newline
        self.emulated = emulated
        self.manual = manual
        self.groff = groff

    def with_command(self, command):
        """The same platform's program run by another command line."""
        return Program(command, self.newline, self.emulated, self.manual, self.groff)

    @property
    def name(self):
        """The program's name, without .exe."""
        return os.path.splitext(os.path.basename(self.command[-1]))[0]

    def manual_text(self):
        """The program's manual as its reader sees it, with "\\n" line ends."""
        if self.manual.endswith(".txt"):
            with open(self.manual, "rb") as f:
                return f.read().decode("ascii").replace("\r\n", "\n")
        return subprocess.run([self.groff, "-man", "-Tutf8", "-P-c", "-P-b", "-P-u", self.manual],
                              check=True, capture_output=True, text=True).stdout

    def text(self, s):
        """The bytes the program writes for text s (written with "\\n")."""
        return s.replace("\n", self.newline).encode("ascii")

    def with_closed(self, descriptor):
        """The same program run with standard input (0) or output (1) closed, as <&- and >&- do."""
        redirect = {0: "<&-", 1: ">&-"}[descriptor]
        return self.with_command(["sh", "-c", f'exec "$@" {redirect}', "sh"] + self.command)

    def run(self, stdin=b"", **popen_args):
        """Runs the program to its end with stdin as its whole input.

        stdin may be bytes (fed through a pipe that is then closed) or a file
        object, a descriptor or None (handed to the process as it is);
        popen_args may redirect stdout.  Returns the subprocess.CompletedProcess.
        """
        return self._retried(lambda: self._run_once(stdin, popen_args))

    def run_with_closed(self, descriptor, stdin=b"", **popen_args):
        """Runs the program with standard input (0) or output (1) closed."""
        return self.with_closed(descriptor).run(stdin, **popen_args)

    def run_with_directory_input(self, **popen_args):
        """Runs the program with standard input a directory: every read() fails with EISDIR."""
        directory = os.open(os.path.abspath(os.sep), os.O_RDONLY)
        try:
            return self.run(directory, **popen_args)
        finally:
            os.close(directory)

    def run_with_reader_leaving(self, upto, before=b"", after=b""):
        """Runs the program while a reader takes its output up to upto, then leaves.

        before is sent first; once the output is as long as upto, the read end
        of standard output is closed and after is sent, with standard input
        then closed.  SIGPIPE is ignored in the program, so each later write
        fails with EPIPE instead of killing it.  Returns a CompletedProcess
        whose stdout is what the reader took.
        """
        return self._retried(lambda: self._run_reader_leaving_once(upto, before, after))

    def run_into_broken_pipe(self, stdin):
        """Runs the program with standard output a pipe whose reader has gone."""
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            return self.run(stdin, stdout=write_end)
        finally:
            os.close(write_end)

    @property
    def windows(self):
        """A Windows program (it writes CR LF), run under wine."""
        return self.newline == "\r\n"

    def run_into_capped_file(self, stdin, limit):
        """Runs the program with standard output a regular file that may grow to limit bytes.

        The file size limit (RLIMIT_FSIZE) makes a write past it fail with
        EFBIG; SIGXFSZ, which would kill the program first, is ignored.
        Returns a CompletedProcess whose stdout is what the file holds.
        """
        def cap():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        def run_once():
            # A file of its own for each run, so that a retry starts empty.
            with tempfile.TemporaryFile() as output:
                result = self._run_once(stdin, dict(stdout=output, preexec_fn=cap))
                output.seek(0)
                result.stdout = output.read()
                return result

        return self._retried(run_once)

    def run_at_terminal(self, answers):
        """Runs the program at a pseudo-terminal, typing as a person would.

        answers is a list of (prompt, line): each line is typed once the
        screen ends with its prompt.  Returns what the screen shows: the
        program's output and the terminal's echo of what was typed, with the
        line ends a terminal shows (CR LF).
        """
        session = self.start_at_terminal()
        try:
            for prompt, line in answers:
                if not session.wait_for(lambda screen: screen.endswith(prompt)):
                    break
                session.write(line)
            session.wait_for(lambda screen: False)  # to the end of the output
            return session.output
        finally:
            session.kill()

    def start_at_terminal(self):
        """Starts the program at a pseudo-terminal; the Session's write() types at it."""
        main, secondary = os.openpty()
        process = subprocess.Popen(self.command, stdin=secondary, stdout=secondary,
                                   stderr=secondary, start_new_session=True)
        os.close(secondary)
        return Session(process, main, terminal=main)

    def start(self):
        """Starts the program with piped standard streams for a live dialogue."""
        session = self._start_piped()
        if self.emulated and not session.wait_for(bool):
            session.kill()
            self._note_retry("wrote nothing")
            session = self._start_piped()
        return session

    def _start_piped(self, limit=None, **popen_args):
        process = subprocess.Popen(self.command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, **popen_args)
        return Session(process, process.stdout.fileno(), limit)

    def _run_once(self, stdin, popen_args):
        args = dict(stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        args.update(popen_args)
        if isinstance(stdin, bytes):
            args["input"] = stdin
        else:
            args["stdin"] = stdin
        try:
            return subprocess.run(self.command, timeout=TIMEOUT, **args)
        except subprocess.TimeoutExpired as timeout:
            if not self.emulated or timeout.output:
                raise
            return subprocess.CompletedProcess(self.command, None, b"", b"")

    def _run_reader_leaving_once(self, upto, before, after):
        session = self._start_piped(
            limit=len(upto), preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
        process = session.process
        try:
            process.stdin.write(before)
            process.stdin.flush()
            session.wait_for(lambda output: len(output) >= len(upto))
            taken = session.output
            process.stdout.close()
            process.stdin.write(after)
            process.stdin.close()
            returncode = process.wait(TIMEOUT)
            stderr = process.stderr.read()
        except (subprocess.TimeoutExpired, BrokenPipeError):
            session.kill()
            if not self.emulated:
                raise
            return subprocess.CompletedProcess(self.command, None, b"", b"")
        finally:
            process.stderr.close()
        return subprocess.CompletedProcess(self.command, returncode, taken, stderr)

    def _retried(self, run_once):
        """run_once's result, run a second time if the first gave nothing under the emulator."""
        result = run_once()
        if self._gave_nothing(result):
            self._note_retry("gave no output")
            result = run_once()
        return result

    def _gave_nothing(self, result):
        # Under the emulator a process now and then fails to start under load:
        # no output at all and no exit status of its own (a hang, reported as
        # status None above, or the emulator's own exit). A death by signal is
        # the program's answer, never a failed start.
        if not self.emulated or result.returncode is not None and result.returncode < 0:
            return False
        return result.returncode is None or not result.stdout and not result.stderr

    def _note_retry(self, what):
        print(f"harness: {' '.join(self.command)} {what} under the emulator; retrying once",
              file=sys.stderr, flush=True)


class Session:
    """A running program whose output, read from the descriptor output, is collected as it arrives.

    This is the one reader of the programs' output as they run: a live
    dialogue, a terminal's screen, and a reader that leaves once it has limit
    bytes (the reading stops there, so that the descriptor can be closed).
    """

    def __init__(self, process, output, limit=None, terminal=None):
        self.process = process
        self._terminal = terminal
        self._output = b""
        self._ended = False
        self._changed = threading.Condition()
        self._reader = threading.Thread(target=self._read, args=(output, limit), daemon=True)
        self._reader.start()

    def _read(self, fd, limit):
        chunk = b"not yet read"
        while chunk and (limit is None or len(self._output) < limit):
            wanted = 65536 if limit is None else limit - len(self._output)
            try:
                chunk = os.read(fd, wanted)
            except OSError:  # EIO: the program has closed its terminal
                chunk = b""
            with self._changed:
                self._output += chunk
                self._changed.notify_all()
        with self._changed:
            self._ended = True
            self._changed.notify_all()

    @property
    def output(self):
        with self._changed:
            return self._output

    def wait_for(self, condition, timeout=TIMEOUT):
        """Waits until condition(output) holds; False if the output ends or time runs out first."""
        with self._changed:
            return self._changed.wait_for(
                lambda: condition(self._output) or self._ended, timeout) and \
                condition(self._output)

    def output_upto(self, expected, timeout=TIMEOUT):
        """Waits until the output is as long as expected, or closed; returns the output.

        The caller compares: a program that wrote something else, or too
        little, shows as a different value.
        """
        self.wait_for(lambda output: len(output) >= len(expected), timeout)
        return self.output

    def stays_quiet(self, seconds):
        """True if no further output arrives and the program keeps running for seconds.

        A fault shows as output or an exit; on a slow machine this can miss
        one, but it never fails a correct program.
        """
        with self._changed:
            before = len(self._output)
            self._changed.wait_for(lambda: len(self._output) > before or self._ended, seconds)
            return len(self._output) == before and not self._ended

    def write(self, data):
        if self._terminal is not None:
            os.write(self._terminal, data)
            return
        self.process.stdin.write(data)
        self.process.stdin.flush()

    def wait_exit(self, timeout=TIMEOUT):
        """Waits for the program to end, its standard input still open; returns its status."""
        try:
            status = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None
        self._reader.join(timeout)
        return status

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self._reader.join(TIMEOUT)
        for stream in filter(None, (self.process.stdin, self.process.stdout, self.process.stderr)):
            try:
                stream.close()
            except OSError:
                pass  # the program had already gone: a broken pipe on close
        if self._terminal is not None:
            os.close(self._terminal)
            self._terminal = None


class ProgramTestCase(unittest.TestCase):
    program = None  # set by main()

    def setUp(self):
        self.sessions = []

    def tearDown(self):
        for session in self.sessions:
            session.kill()

    def start(self):
        session = self.program.start()
        self.sessions.append(session)
        return session

    def text(self, s):
        return self.program.text(s)

    def assert_reports(self, name, result, *problems):
        """The run ended with status 1 and one stderr line per problem, in this order."""
        self.assertEqual(result.stderr,
                         self.text("".join(f"{name}: {problem}\n" for problem in problems)))
        self.assertEqual(result.returncode, 1)

    def check_write_failures(self, name, stdin, upto, before=b"", after=b""):
        """Output that cannot be written is reported, and a vanished reader ends the run.

        upto, before and after are for a reader that leaves once the program
        asks its last question (run_with_reader_leaving): the failure then
        comes from the results, which only their own flushes would report.
        """
        if os.path.exists("/dev/full"):
            with self.subTest("standard output on /dev/full"), open("/dev/full", "wb") as full:
                self.assert_reports(name, self.program.run(stdin, stdout=full), WRITE_FAILURE)
        with self.subTest("standard output closed"):
            self.assert_reports(name, self.program.run_with_closed(1, stdin), WRITE_FAILURE)
        with self.subTest("standard output a pipe without a reader"):
            # Killed by SIGPIPE where the platform sends it; otherwise the
            # failed write is reported like any other.
            result = self.program.run_into_broken_pipe(stdin)
            if result.returncode == 1:
                self.assert_reports(name, result, WRITE_FAILURE)
            else:
                self.assertEqual(result.returncode, -signal.SIGPIPE)
        with self.subTest("the reader leaves after the last question, SIGPIPE ignored"):
            result = self.program.run_with_reader_leaving(self.text(upto), before, after)
            self.assertEqual(result.stdout, self.text(upto))
            self.assert_reports(name, result, WRITE_FAILURE)

    def check_write_failure_at_every_byte(self, name, stdin, expected):
        """Standard output a file that fills up after k bytes, for every k.

        Each run ends with the file holding the first k bytes of expected, status
        1 and the write failure reported, whichever write met the limit: a
        prompt, a result line or the closing empty line.  With room for the
        whole output, status 0.
        """
        expected = self.text(expected)
        for limit in range(len(expected) + 1):
            with self.subTest(limit=limit):
                result = self.program.run_into_capped_file(stdin, limit)
                self.assertEqual(result.stdout, expected[:limit])
                if limit < len(expected):
                    self.assert_reports(name, result, WRITE_FAILURE)
                else:
                    self.assertEqual((result.stderr, result.returncode), (b"", 0))

    def skip_terminal_under_wine(self):
        if self.program.windows:
            # Seen under wine 8: "\x1b[?25l" around the output, and CR CR LF
            # for each line end. The Windows console is no Linux terminal.
            self.skipTest("wine at a Linux terminal writes control sequences of its own")

    def check_end_of_input_at_terminal(self, prompt, cases):
        """Ctrl+D at a terminal ends the input: at once at the start of a line,
        and after characters typed on the line only when pressed a second time.

        Each case: (what is typed before Ctrl+D, what the screen then shows
        after the prompt, up to the end of the output).
        """
        self.skip_terminal_under_wine()
        asked = self.text(prompt).replace(b"\n", b"\r\n")
        for typed, shown in cases:
            with self.subTest(typed):
                session = self.program.start_at_terminal()
                self.sessions.append(session)
                self.assertTrue(session.wait_for(lambda screen: screen.endswith(asked)))
                session.write(typed + b"\x04")
                if typed:
                    # The first Ctrl+D hands the typed characters over; the
                    # program waits for more.
                    self.assertTrue(session.wait_for(
                        lambda screen: screen.endswith(asked + typed)))
                    self.assertTrue(session.stays_quiet(0.5))
                    session.write(b"\x04")
                self.assertEqual(session.wait_exit(), 0)
                screen = session.output
                self.assertEqual(screen[screen.index(asked) + len(asked):],
                                 shown.replace("\n", "\r\n").encode("ascii"))

    def check_rows_under_locales(self, heading, results, rows):
        """The rows answer as check_rows says whatever locale the environment names.

        The programs never change locale: a locale that writes numbers
        otherwise (each of GROUPING_LOCALES, made here where it is not
        installed) changes nothing, nor does a LANG that names a locale that
        does not exist.  A locale that cannot be made is skipped, and said so.
        """
        classic = {name: value for name, value in os.environ.items()
                   if not name.startswith("LC_") and name not in ("LANG", "LANGUAGE")}
        with self.subTest("LANG names a locale that does not exist"):
            self.check_rows(heading, results, rows, env=dict(classic, LANG="xx_XX.UTF-8"))
        with tempfile.TemporaryDirectory() as locales:
            for locale in GROUPING_LOCALES:
                with self.subTest(f"LC_ALL={locale}"):
                    env = dict(classic, LC_ALL=locale)
                    if not installed_locale(locale):
                        problem = make_locale(locale, locales)
                        if problem:
                            self.skipTest(f"{locale} is not installed and cannot be made: "
                                          f"{problem}")
                        env["LOCPATH"] = locales
                    self.check_rows(heading, results, rows, env=env)

    def check_manual_figures(self, heading, results):
        """Each row of the manual's table of inputs gives the results it shows."""
        tables = figure_tables(self.program.manual_text())
        self.assertTrue(tables, "the manual has no table of inputs")
        for table in tables:
            self.check_rows(heading, results, [
                (f"the manual's row {typed!r}", typed.encode("ascii") + b"\n", first, second)
                for typed, first, second in table])

    def examples(self, text, prompt):
        """The examples of text in which the program runs, as (command, shown) pairs.

        An example is a line "PROMPT COMMAND", what the program then writes,
        and a line with the prompt alone; shown is what lies between, with
        the indent of the command line taken off.  prompt is a regular
        expression.
        """
        found = []
        for match in re.finditer(rf"^( *){prompt} ([^\n]*)\n(.*?)^ *{prompt}$", text,
                                 re.MULTILINE | re.DOTALL):
            indent, command, shown = match.groups()
            if re.search(rf"\b{re.escape(self.program.name)}\b", command):
                lines = shown.split("\n")
                found.append((command, "\n".join(line[len(indent):] for line in lines)))
        return found

    def check_examples(self, text, prompt):
        """Each example of text that runs the program in a pipe shows what it writes.

        The command runs as typed at the platform's prompt (sh, or wine's
        cmd) in a folder where bin holds the program: the zip's layout, with
        bin on PATH as after an install.
        """
        examples = [(command, shown) for command, shown in self.examples(text, prompt)
                    if "|" in command]
        self.assertTrue(examples, "no example of the program in a pipe")
        with tempfile.TemporaryDirectory() as folder:
            self.stage_program(folder)
            for command, shown in examples:
                with self.subTest(command):
                    if self.program.windows:
                        line = self.program.command[:-1] + ["cmd", "/c", command]
                    else:
                        line = ["sh", "-c", command]
                    result = self.program.with_command(line).run(b"", cwd=folder, env=dict(
                        os.environ, PATH=os.path.join(folder, "bin") + os.pathsep +
                        os.environ["PATH"]))
                    self.assertEqual(result.stdout.replace(b"\r\n", b"\n").decode("ascii"),
                                     shown)
                    self.assertEqual(result.returncode, 0)

    def stage_program(self, folder):
        """Puts the program into folder/bin under its name, run as the platform runs it."""
        os.mkdir(os.path.join(folder, "bin"))
        if self.program.windows:
            shutil.copy(self.program.command[-1], os.path.join(folder, "bin"))
            return
        # A script that runs it through the emulator, where it has one.
        script = os.path.join(folder, "bin", self.program.name)
        with open(script, "w") as f:
            f.write("#!/bin/sh\nexec " + " ".join(map(shlex.quote, self.program.command)) +
                    ' "$@"\n')
        os.chmod(script, 0o755)

    def manual_prompt(self):
        """The command prompt of the manual's examples: cmd's, in the folder the
        zip unpacks to, or a Linux shell's."""
        return r"C:\\\S*>" if self.program.windows else r"\$"

    def check_manual_examples(self):
        """The manual's examples in a pipe, typed as they stand at the platform's prompt."""
        self.check_examples(self.program.manual_text(), self.manual_prompt())

    def check_manual_sessions(self, prompts):
        """The manual's sessions, typed at the platform's terminal."""
        self.check_sessions(self.program.manual_text(), self.manual_prompt(), prompts)

    def check_sessions(self, text, prompt, prompts):
        """Each session of text shows what the screen shows when the program
        runs at a terminal and a person types what the session shows.

        A session is an example whose command is the program alone; the
        person's answers are what follows each of prompts on its line.  At a
        Linux terminal the program runs at a pseudo-terminal; in a Windows
        console, whose echo of a typed line is the line and its end, the
        screen is the program's output with each answer put after its prompt.
        """
        sessions = [shown for command, shown in self.examples(text, prompt)
                    if "|" not in command]
        self.assertTrue(sessions, "no session")
        for shown in sessions:
            with self.subTest(shown=shown):
                lines = shown.split("\n")
                answers = []
                for asked in prompts:
                    typed = [line[len(asked):] for line in lines if line.startswith(asked)]
                    self.assertEqual(len(typed), 1, f"no one line with {asked!r}")
                    answers.append((asked, typed[0]))
                if self.program.windows:
                    screen = self.program.run("".join(f"{typed}\n" for _, typed in answers)
                                              .encode("ascii")).stdout
                    for asked, typed in answers:
                        asked = self.text(asked)
                        screen = screen.replace(asked, asked + self.text(f"{typed}\n"), 1)
                    self.assertEqual(screen, self.text(shown))
                else:
                    screen = self.program.run_at_terminal(
                        [(self.text(asked), typed.encode("ascii") + b"\n")
                         for asked, typed in answers])
                    self.assertEqual(screen, shown.replace("\n", "\r\n").encode("ascii"))

    def readme_text(self):
        """README.md, whose commands are for Linux."""
        if self.program.windows:
            self.skipTest("README.md's commands are for Linux; the Windows manual's stand for them")
        with open(README, encoding="utf-8") as f:
            return f.read()

    def check_readme_examples(self):
        """README.md's examples in a pipe, typed at a Linux shell."""
        self.check_examples(self.readme_text(), r"\$")

    def check_readme_sessions(self, prompts):
        """README.md's sessions, typed at a real Linux terminal."""
        self.skip_terminal_under_wine()
        self.check_sessions(self.readme_text(), r"\$", prompts)

    def check_read_failures(self, name, expected):
        """A read the system refuses is answered as a failed read, then reported.

        expected is the whole standard output: after a read error no later
        read waits, and every text is written with 0 where nothing was read.
        """
        with self.subTest("standard input a directory"):
            result = self.program.run_with_directory_input()
            self.assertEqual(result.stdout, self.text(expected))
            self.assert_reports(name, result, READ_FAILURE)
        with self.subTest("standard input a directory, both streams into one pipe"):
            # As a terminal, or 2>&1, shows them: the message after the
            # whole dialogue, on a line of its own.
            result = self.program.run_with_directory_input(stderr=subprocess.STDOUT)
            self.assertEqual(result.stdout, self.text(f"{expected}{name}: {READ_FAILURE}\n"))
            self.assertEqual(result.returncode, 1)
        with self.subTest("standard input closed"):
            result = self.program.run_with_closed(0)
            self.assertEqual(result.stdout, self.text(expected))
            self.assert_reports(name, result, READ_FAILURE)
        if os.path.exists("/dev/full"):
            with self.subTest("standard input closed, standard output on /dev/full"), \
                    open("/dev/full", "wb") as full:
                self.assert_reports(name, self.program.run_with_closed(0, stdout=full),
                                    READ_FAILURE, WRITE_FAILURE)
        with self.subTest("standard input a directory, standard output closed"):
            result = self.program.with_closed(1).run_with_directory_input()
            self.assert_reports(name, result, READ_FAILURE, WRITE_FAILURE)

    def check_end_of_input(self, expected):
        """Standard input /dev/null is no error: expected, empty stderr, status 0.

        (An empty pipe and only whitespace are rows of the result tables.)
        """
        with open(os.devnull, "rb") as empty:
            result = self.program.run(empty)
        self.assertEqual((result.stdout, result.stderr, result.returncode),
                         (self.text(expected), b"", 0))

    def check_rows(self, heading, results, rows, env=None):
        """Each row: (name, standard input, first result, second result)."""
        for name, stdin, first, second in rows:
            with self.subTest(name):
                result = self.program.run(stdin, env=env)
                self.assertEqual(result.stdout, self.text(heading + results(first, second)))
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)


def installed_locale(name):
    """Whether the system has the locale name (its own spelling, such as de_DE.utf8)."""
    listed = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    language, _, charset = name.partition(".")
    return f"{language}.{charset.lower().replace('-', '')}" in listed


def make_locale(name, folder):
    """Makes the locale name (LANGUAGE.CHARSET) in folder, for LOCPATH; what failed, or None."""
    language, _, charset = name.partition(".")
    try:
        made = subprocess.run(["localedef", "-i", language, "-f", charset,
                               os.path.join(folder, name)], capture_output=True, text=True)
    except FileNotFoundError:
        return "no localedef"
    if made.returncode != 0 or not os.path.isdir(os.path.join(folder, name)):
        return made.stderr.strip() or f"localedef exited {made.returncode}"
    return None


def figure_tables(text):
    """The manual's tables of inputs: after a header line "input  RESULT  RESULT",
    a row for each input until an empty line, as (input, first, second)."""
    tables = []
    for match in re.finditer(r"^ *input {2,}\S+ {2,}\S+\n((?: *\S.*\n)+)", text, re.MULTILINE):
        rows = [re.split(r" {2,}", line.strip()) for line in match.group(1).splitlines()]
        for row in rows:
            if len(row) != 3:
                raise ValueError(f"a row of a table of inputs is not three columns: {row}")
        tables.append([tuple(row) for row in rows])
    return tables


def add_platform_arguments(parser):
    """The --emulator and --newline options that say how the program runs and writes."""
    parser.add_argument("--emulator", action="append", default=[])
    parser.add_argument("--newline", choices=("lf", "crlf"), default="lf")


def program_from(options, path):
    """The Program at path, run as the options of add_platform_arguments say."""
    newline = {"lf": "\n", "crlf": "\r\n"}[options.newline]
    return Program(options.emulator + [path], newline, emulated=bool(options.emulator))


def main():
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--program", required=True)
    parser.add_argument("--manual")
    parser.add_argument("--groff", default="groff")
    add_platform_arguments(parser)
    options, rest = parser.parse_known_args()
    program = program_from(options, options.program)
    program.manual, program.groff = options.manual, options.groff
    ProgramTestCase.program = program
    sys.exit(exit_status(unittest.main(argv=[sys.argv[0]] + rest, verbosity=2, exit=False)))


# A run that skipped a test and failed none exits with this status, which
# CTest's SKIP_RETURN_CODE reports as skipped, not as passed.
SKIPPED = 77


def exit_status(program):
    """The exit status of a unittest.main(exit=False) run."""
    result = program.result
    if not result.wasSuccessful():
        return 1
    return SKIPPED if result.skipped else 0
