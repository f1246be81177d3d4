#!/usr/bin/env python3
"""run.py: the one runner of the tables of cases (circle.toml says how a table reads, run.py
--hows the ways of running one). It starts the program as a real process for every row and
checks what it wrote on each stream, and its exit status, byte for byte.

    run.py CASES --list [--windows]
    run.py CASES [TABLE...] --program PATH [--emulator WORD]... [--launcher WORD]...
           [--launcher-control PATH] [--windows] [--manual PAGE] [--readme README]
           [--build-dir DIR] [--config CONFIG] [--jobs N] [--timeout SECONDS]
    run.py --hows [--check-guide GUIDE]

--list prints the name of every table of CASES, one a line; with --windows, each table that
cannot run for a Windows program says why after its name. Otherwise each TABLE named runs, or
with none, every table that the options given let run, and those left out are named with the
reason. Each runs in the way its "how" names. --emulator words go before the program (wine,
qemu) and bring the retry rule (Run.emulator_failed); --launcher words go after them
(valgrind), without it, and --launcher-control names a program that the launcher must fail,
which runs first in each table (launcher_control); where the environment's RUN_PY_LAUNCHER
names a launcher, the tables run only under it, with its control. --windows expects what a
Windows program writes (CR LF) and what cmd shows. A failure (a Problem) names the row, the
stream, and where expected and actual part; a table fails when it holds no row, or a row that
made no check. --hows prints the table of hows in Markdown; with --check-guide it checks
instead that GUIDE holds that table as it is. Exit status 0 when every check passed, 1 when one
failed, 2 when the command line or CASES is wrong.
"""

import argparse
import concurrent.futures
import difflib
import os
import re
import resource
import select
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import textwrap
import threading
import tomllib

import pexpect
import pexpect.popen_spawn

TIMEOUT = 60  # generous: a loaded machine or a cold emulator may take seconds to start a process
QUIET = 0.5  # how long a program that waits for input must stay quiet
# A process that is starting holds a copy of every descriptor of this one, a reader's pipe too,
# until it has started: every process here starts, and a reader leaves, under this lock.
STARTING = threading.Lock()
# README's install writes the build's one list of what it installed: one install at a time.
MANIFEST = threading.Lock()
DIFF_LINES = 12  # the most lines of a diff shown
LINE_WIDTH = 300  # the most characters of a line of a diff shown
# The program that shows what a locale makes of 1234.5, for the locale tables.
LOCALE_CONTROL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "locale-control.py")
# The environment's name of the launcher that every table must run under, with its control
# (--launcher, --launcher-control): the memcheck test preset's valgrind.
LAUNCHER_REQUIRED = "RUN_PY_LAUNCHER"
# What glibc's dynamic loader writes when one of its own checks fails.
LOADER_FAILURE = b"Inconsistency detected by ld.so: "


def start(command, **popen):
    """Starts a process under STARTING; its Popen."""
    with STARTING:
        return subprocess.Popen(command, **popen)


def run_to_end(command, **popen):
    """Runs a command that must succeed (an install, a removal) and waits for it."""
    process = start(command, **popen)
    if process.wait(timeout=TIMEOUT) != 0:
        raise subprocess.CalledProcessError(process.returncode, command)


def environment(settings):
    """This process's environment without the user's locale and man settings (LANG, LANGUAGE,
    LC_*, MAN*), with settings, a dict, added."""
    env = {}
    for key, value in os.environ.items():
        if not key.startswith(("LC_", "MAN")) and key not in ("LANG", "LANGUAGE"):
            env[key] = value
    env.update(settings)
    return env


# What came, and how it differs from what was expected.


def data(value):
    """The bytes of a case's input: a string, each character a byte, or a list of pieces, each a
    string or [string, times]."""
    if isinstance(value, str):
        return value.encode("latin-1")
    pieces = []
    for piece in value:
        if isinstance(piece, str):
            pieces.append(data(piece))
        else:
            text, times = piece
            pieces.append(data(text) * times)
    return b"".join(pieces)


def escaped(data):
    """Bytes as text, each byte that is not printable ASCII escaped as in a Python literal."""
    return repr(bytes(data))[2:-1]


def shortened(line):
    if len(line) <= LINE_WIDTH:
        return line
    return f"{line[:LINE_WIDTH]}... ({len(line)} characters)"


class Problem:
    """What a check found wrong: what it concerns (subject: a stream, "status", or the thing a
    how checks, such as "the manual"), a short fixed phrase for what is wrong (kind: "differs",
    "no end", "man warned"...), which the runner's own checks read, and the text a maintainer
    reads (str)."""

    def __init__(self, subject, kind, text):
        self.subject, self.kind, self.text = subject, kind, text

    def __str__(self):
        return self.text

    def __repr__(self):
        return f"Problem({self.subject!r}, {self.kind!r})"


class Difference(Problem):
    """A thing that is not the one expected: the two, and for bytes, the offset of the first byte
    at which they part (None for anything else)."""

    def __init__(self, subject, expected, actual, offset, text):
        super().__init__(subject, "differs", text)
        self.expected, self.actual, self.offset = expected, actual, offset

    def __repr__(self):
        return f"Difference({self.subject!r}, offset={self.offset!r})"


def compare(what, expected, actual):
    """The problems of a thing that is not the one expected, as a list: empty when it is, else
    one Difference. For bytes, its text shows where actual parts from expected: the first byte
    that differs and a diff of the two, line by line, the bytes escaped; for anything else, the
    two."""
    if actual == expected:
        return []
    if not isinstance(expected, bytes) or not isinstance(actual, bytes):
        return [Difference(what, expected, actual, None,
                           f"{what}: expected {expected!r}, got {actual!r}")]
    offset = 0
    while offset < min(len(expected), len(actual)) and expected[offset] == actual[offset]:
        offset += 1
    diff = list(difflib.unified_diff(
        [escaped(line) for line in expected.splitlines(keepends=True)],
        [escaped(line) for line in actual.splitlines(keepends=True)],
        "expected", "actual", n=1, lineterm=""))
    shown = [shortened(line) for line in diff[:DIFF_LINES]]
    if len(diff) > DIFF_LINES:
        shown.append(f"... {len(diff) - DIFF_LINES} lines more")
    text = "\n".join([f"{what}: expected {len(expected)} bytes, got {len(actual)}; they part "
                      f"at byte {offset}:"] + [f"  {line}" for line in shown])
    return [Difference(what, expected, actual, offset, text)]


def no_end(timeout):
    """The problem of a process that did not end within the timeout."""
    return Problem("status", "no end", f"it did not end within {timeout:g} s")


class Run:
    """What a run of a program gave, whichever way it ran: what came on its standard output and
    on its standard error (for a live dialogue, whose standard error comes with its standard
    output, all that came, as stdout), its exit status (negative when a signal ended it, None
    when it did not end), and the problems it met as it ran (it did not wait where it should,
    or did not end)."""

    def __init__(self, stdout, stderr, status, problems=()):
        self.stdout, self.stderr, self.status = stdout, stderr, status
        self.problems = list(problems)

    def emulator_failed(self):
        """Whether the run shows the emulator failing, as wine now and then does under load,
        rather than the program's answer: nothing came at all on any stream and no signal ended
        it (a process that never started, or a hang), or the message of glibc's loader failing
        one of its own checks came (as wine's process ends), which no program of ours writes.
        Anything else, a wrong answer too, is the program's."""
        nothing = (not self.stdout and not self.stderr and
                   (self.status is None or self.status >= 0))
        loader = LOADER_FAILURE in self.stdout or LOADER_FAILURE in self.stderr
        return nothing or loader


def check_run(expected, run):
    """The problems of a Run that is not the one expected: those it met as it ran, then those of
    each stream, then of its status."""
    return (run.problems +
            compare("stdout", expected.stdout, run.stdout) +
            compare("stderr", expected.stderr, run.stderr) +
            compare("status", expected.status, run.status))


# The program, and the ways it runs.


def capped(limit):
    """What a child does before it runs the program whose standard output is a file that takes
    limit bytes: a write past them fails (EFBIG) rather than ending it by SIGXFSZ."""

    def cap():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    return cap


def default_signals():
    """What a child does before it runs a program at a pseudo-terminal: SIGPIPE and SIGXFSZ as
    a user's shell leaves them, which Python ignores and pexpect, unlike subprocess, passes
    on."""
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    signal.signal(signal.SIGXFSZ, signal.SIG_DFL)


def ignore_sigpipe():
    """What a child does before it runs a program whose reader leaves: a write to the pipe
    fails (EPIPE) rather than ending it by SIGPIPE."""
    signal.signal(signal.SIGPIPE, signal.SIG_IGN)


def exit_status(child):
    """The exit status of a pexpect child that has ended, negative when a signal ended it, as
    Popen gives it."""
    status = child.wait()
    if status is None:  # pexpect.spawn's, where a signal ended it
        return -child.signalstatus
    return status


def texts_of(cases):
    """The texts a template may name, by name, from a case file's: each of TEXTS but prompts,
    each prompt as promptN (from 1), and asked, the heading and every prompt."""
    texts = {}
    for key in TEXTS:
        if key != "prompts":
            texts[key] = cases.get(key, "")
    prompts = cases.get("prompts", [])
    for n, prompt in enumerate(prompts, 1):
        texts[f"prompt{n}"] = prompt
    texts["asked"] = texts["heading"] + "".join(prompts)
    return texts


TEMPLATE = re.compile(r"\{(\w+)(?::([^{}]*))?\}")  # {NAME} or {NAME:FIELD,FIELD...}


class Program:
    """The program under test as it is started (the command: emulator words, launcher words,
    the program), the emulator's words, the platform it is built for, the texts of its case
    file and how long it may take (timeout, in seconds). Each way it runs gives a Run, under
    one retry rule (retried); emulated says whether the rule holds, by default when there is
    an emulator."""

    def __init__(self, command, emulator=(), windows=False, cases=None, emulated=None,
                 timeout=TIMEOUT):
        cases = cases or {}
        self.command = list(command)
        self.emulator = list(emulator)
        self.emulated = bool(emulator) if emulated is None else emulated
        self.windows = windows
        self.timeout = timeout
        self.path = self.command[-1]
        self.name = os.path.splitext(os.path.basename(self.path))[0]
        self.newline = "\r\n" if windows else "\n"
        self.prompts = cases.get("prompts", [])
        self.texts = texts_of(cases)

    def expand(self, template):
        """The text a template stands for (a string, or a list of its lines): each {NAME} the
        case file's text of that name, {results:FIRST,SECOND} its results with the two filled
        in."""
        if isinstance(template, list):
            template = "".join(f"{line}\n" for line in template)

        def filled(match):
            name, fields = match[1], match[2]
            if fields is None:
                return self.texts[name]
            return self.texts[name].format(*fields.split(","))

        return TEMPLATE.sub(filled, template)

    def text(self, template):
        """The bytes a template stands for (expand), each "\\n" what the platform writes for
        it."""
        return data(self.expand(template).replace("\n", self.newline))

    def retried(self, once):
        """once's Run, or under an emulator, where that Run shows the emulator failing
        (Run.emulator_failed), a second one's. The retry is said on standard error."""
        run = once()
        if self.emulated and run.emulator_failed():
            print(f"run.py: {shlex.join(self.command)} failed to run under the emulator; "
                  "running it once more", file=sys.stderr, flush=True)
            run = once()
        return run

    def run(self, stdin=b"", redirections="", args=(), limit=None, env=None, cwd=None):
        """Runs the program to its end, its input stdin, with its streams pipes, or as the
        shell's redirections leave them, or its standard output a file that takes limit
        bytes; a Run."""
        command = self.command + list(args)
        if redirections:
            command = ["sh", "-c", f'exec "$@" {redirections}', "sh"] + command

        def once():
            if limit is None:
                return self.communicate(command, stdin, subprocess.PIPE, env=env, cwd=cwd)
            with tempfile.TemporaryFile() as file:  # a file of its own for each run
                run = self.communicate(command, stdin, file, env=env, cwd=cwd,
                                       preexec_fn=capped(limit))
                file.seek(0)
                return Run(file.read(), run.stderr, run.status, run.problems)

        return self.retried(once)

    def communicate(self, command, stdin, stdout, **popen):
        """Starts a command, gives it stdin and waits for its end; a Run. Its standard output
        goes to stdout, a pipe or a file (whose bytes the Run leaves out)."""
        process = start(command, stdin=subprocess.PIPE, stdout=stdout, stderr=subprocess.PIPE,
                        **popen)
        return self.wait_for_end(process, stdin)

    def wait_for_end(self, process, stdin):
        """Gives a started process stdin and waits for its end, within the timeout, after which
        it is killed; a Run, whose stdout is what came on its standard output where that is a
        pipe of ours."""
        try:
            out, err = process.communicate(stdin, timeout=self.timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            out, err = process.communicate()
            return Run(out or b"", err, None, [no_end(self.timeout)])
        return Run(out or b"", err, process.returncode)

    def read_and_leave(self, before, after, taken):
        """Runs the program with a reader of its standard output that takes the bytes of taken
        (as many as come, within the timeout), then leaves; the program gets before as its
        input at once, and after once the reader has left. A reader that takes nothing leaves
        before the program starts. A Run, whose stdout is what the reader took."""

        def once():
            return self.read_and_leave_once(before, after, len(taken))

        return self.retried(once)

    def read_and_leave_once(self, before, after, size):
        read_end, write_end = os.pipe()
        if not size:
            os.close(read_end)
        process = start(self.command, stdin=subprocess.PIPE, stdout=write_end,
                        stderr=subprocess.PIPE, preexec_fn=ignore_sigpipe)
        os.close(write_end)
        try:
            process.stdin.write(before)
            process.stdin.flush()
            got = b""
            while len(got) < size:
                readable, _, _ = select.select([read_end], [], [], self.timeout)
                if not readable:
                    break
                chunk = os.read(read_end, size - len(got))
                if not chunk:
                    break
                got += chunk
            if size:
                with STARTING:  # so that no process starting holds a copy of the pipe's end
                    os.close(read_end)
            ended = self.wait_for_end(process, after)
            return Run(got, ended.stderr, ended.status, ended.problems)
        finally:
            process.kill()

    def converse(self, steps, terminal):
        """Runs a live dialogue, whose steps, bytes, alternate what the program writes and what
        is then typed, through pipes (standard error with standard output) or at a
        pseudo-terminal: before each typing, once the program has written what it should, it
        must wait there, quiet; after the last output it must end at once, its input still
        open. A Run, whose stdout is all that came."""

        def once():
            return self.converse_once(steps, terminal)

        return self.retried(once)

    def converse_once(self, steps, terminal):
        with STARTING:  # both return once the program has started
            if terminal:
                child = pexpect.spawn(self.command[0], self.command[1:], timeout=self.timeout,
                                      preexec_fn=default_signals)
            else:
                child = pexpect.popen_spawn.PopenSpawn(self.command, timeout=self.timeout)
        came, problems, ended = b"", [], False
        try:
            for n, step in enumerate(steps):
                if n % 2 == 0:  # what the program writes
                    if not step:
                        continue
                    found = child.expect_exact([step, pexpect.EOF, pexpect.TIMEOUT])
                    came += child.before
                    if found == 0:
                        came += step
                        continue
                    ended = found == 1
                    if found == 2:
                        problems.append(Problem("stdout", "silent",
                                                f"it wrote nothing more for {self.timeout:g} s"))
                    break
                # what is typed: once the program has written, it must be waiting for it, quiet
                if came:
                    found = child.expect([pexpect.TIMEOUT, pexpect.EOF], timeout=QUIET)
                    came += child.before
                    ended = found == 1
                    if ended or child.before:
                        problems.append(Problem("stdout", "no wait", "it did not wait for "
                                                f"'{escaped(step)}' to be typed"))
                        break
                child.send(step)
            else:
                ended = child.expect([pexpect.EOF, pexpect.TIMEOUT]) == 0
                came += child.before
                if not ended:
                    problems.append(no_end(self.timeout))
            status = exit_status(child) if ended else None
        finally:
            if terminal:
                child.close(force=True)
            else:
                if child.proc.poll() is None:
                    child.kill(signal.SIGKILL)
                child.proc.wait()
                child.proc.stdin.close()
                child._read_thread.join()  # to the end of what came, then the pipe is ours
                child.proc.stdout.close()
        return Run(came, b"", status, problems)


def check_answer(program, stdin, first, second, args=(), env=None):
    """The problems of a run through pipes that should ask, then answer with the two results,
    with nothing on standard error and status 0."""
    expected = Run(program.text(f"{{asked}}{{results:{first},{second}}}"), b"", 0)
    return check_run(expected, program.run(stdin, args=args, env=env))


def check_dialogue(program, parts, terminal):
    """The problems of a live dialogue (Program.converse) whose parts, bytes, alternate what the
    program should write and what is then typed: each "\\n" written is CR LF at a terminal, and
    what the platform writes for it through pipes; what is typed goes as it is. The program
    must write nothing else and exit 0."""
    newline = b"\r\n" if terminal else program.newline.encode()
    steps, written = [], b""
    for n, part in enumerate(parts):
        if n % 2 == 0:
            part = part.replace(b"\n", newline)
            written += part
        steps.append(part)
    return check_run(Run(written, b"", 0), program.converse(steps, terminal))


# The checks of a table, and the ways of running one.


class Check:
    """One check of a table: the row it runs (an index, or None for a check of the table's own,
    such as a locale's control), its name (for a row, the row's name column), and the test, a
    function that gives the problems it finds from the arguments given."""

    def __init__(self, row, name, test, *arguments):
        self.row, self.name = row, name
        self.test, self.arguments = test, arguments

    def problems(self):
        try:
            return self.test(*self.arguments)
        except Exception as error:  # a program that is not there, a file that cannot be read
            return [raised(error)]


def raised(error):
    """The problem of a check that raised: the error's type is its subject."""
    return Problem(type(error).__name__, "raised", f"{type(error).__name__}: {error}")


class FailingCheck(Check):
    """A check that could not be made as the table asks (a manual without its table of inputs):
    it fails, its one problem (a Problem) the reason."""

    def __init__(self, row, name, problem):
        super().__init__(row, name, None)
        self.problem = problem

    def problems(self):
        return [self.problem]


class Unreadable(Exception):
    """Raised where what a table's checks are made from cannot be read as the user reads it (a
    manual that man warns of); its Problem says why."""

    def __init__(self, problem):
        super().__init__(str(problem))
        self.problem = problem


class Key:
    """A key that a how's tables take beyond "how": its name, what it holds, and whether a
    table must have it."""

    def __init__(self, name, holds, required=True):
        self.name, self.holds, self.required = name, holds, required


class How:
    """A way of running a table, which makes the checks of its rows. Each how declares the
    columns of its rows (none where it finds its rows elsewhere, in a manual, and takes no
    "rows"), the keys its tables take, the options it needs (by name, OPTIONS), and why it
    cannot run for a Windows program, where it cannot. Its docstring says what it runs, for
    the table of hows (run.py --hows). A how whose rows give one check each says how in
    check(row)."""

    columns = ()
    templates = ()  # the columns that hold a template (Program.expand)
    fields = ()  # the columns whose text fills a template's fields ({results:FIRST,SECOND})
    keys = ()
    needs = ("program",)
    not_for_windows = ""

    def __init__(self, program, table, options):
        self.program, self.table, self.options = program, table, options
        self.rows = table.get("rows", [])

    @classmethod
    def table_keys(cls):
        """Every key its tables take beyond "how": "rows" where it has columns, then its own."""
        keys = []
        if cls.columns:
            keys.append(Key("rows", "the rows, each a list of the columns"))
        return keys + list(cls.keys)

    def checks(self):
        return [Check(n, self.row_name(row), self.check, row) for n, row in enumerate(self.rows)]

    def row_name(self, row):
        return row[-1]


class Streams(How):
    """The program with its streams as the shell's redirections leave them (none: pipes):
    stdout and stderr are what reaches the test's pipes, each compared whole, with the exit
    status."""

    columns = ("redirections", "input", "stdout", "stderr", "status")
    templates = ("stdout", "stderr")

    def row_name(self, row):
        return row[0] or "a pipe"

    def check(self, row):
        redirections, stdin, stdout, stderr, status = row
        expected = Run(self.program.text(stdout), self.program.text(stderr), status)
        return check_run(expected, self.program.run(data(stdin), redirections=redirections))


class Pipe(How):
    """The program through pipes, the table's args after it: it must ask ({asked}), then
    answer with the row's two results ({results:FIRST,SECOND}), write nothing on standard
    error and exit 0."""

    columns = ("input", "first result", "second result", "name")
    fields = ("first result", "second result")
    keys = (Key("args", "the words after the program, a list", required=False),)

    def check(self, row):
        stdin, first, second, _ = row
        return check_answer(self.program, data(stdin), first, second,
                            args=self.table.get("args", ()))


class Reader(How):
    """A reader of standard output takes what it is shown, then leaves (one that takes nothing
    has left before the program starts); the program then gets the rest of its input, and its
    standard error and exit status are compared."""

    columns = ("input before", "input after", "what the reader takes", "stderr", "status",
               "name")
    templates = ("what the reader takes", "stderr")

    def check(self, row):
        before, after, taken, stderr, status, _ = row
        taken = self.program.text(taken)
        expected = Run(taken, self.program.text(stderr), status)
        return check_run(expected, self.program.read_and_leave(data(before), data(after), taken))


class Cut(How):
    """Standard output a file that takes N bytes, for every N from 0 to the whole: the file
    holds the first N, and when they are not the whole, the failed write is reported ({write}),
    status 1, whichever write met the limit; with room for all, the run is clean."""

    columns = ("input", "the whole stdout")
    templates = ("the whole stdout",)

    def checks(self):
        checks = []
        for n, (stdin, whole) in enumerate(self.rows):
            whole = self.program.text(whole)
            for limit in range(len(whole) + 1):
                checks.append(Check(n, f"{stdin!r}, a file of {limit} bytes", self.check_size,
                                    data(stdin), whole, limit))
        return checks

    def check_size(self, stdin, whole, limit):
        if limit < len(whole):
            expected = Run(whole[:limit], self.program.text("{write}"), 1)
        else:
            expected = Run(whole, b"", 0)
        return check_run(expected, self.program.run(stdin, limit=limit))


class Dialogue(How):
    """A live dialogue through pipes, standard error with standard output, the parts
    alternating what the program writes and what is then typed: before each typing, once the
    program has written what it should, it must wait, quiet; after the last output it must
    exit 0 at once, its input still open."""

    columns = ("[output, typed, output...]", "name")
    templates = ("[output, typed, output...]",)
    terminal = False

    def check(self, row):
        parts = [data(self.program.expand(part)) for part in row[0]]
        return check_dialogue(self.program, parts, self.terminal)


class Terminal(Dialogue):
    """As dialogue, at a pseudo-terminal, which echoes what is typed and shows each newline
    written as CR LF."""

    not_for_windows = "wine at a Linux terminal writes control sequences of its own"
    terminal = True


class Locale(How):
    """As pipe, under each of the table's locales, which the runner makes with localedef from
    the system's locale sources: under each, locale-control.py first shows what the locale
    makes of 1234.5, so that a locale not in effect shows."""

    columns = ("input", "first result", "second result", "name")
    fields = ("first result", "second result")
    keys = (Key("locales", "a list of [ASSIGNMENT, what the control shows, bytes as a row's "
                           "are], as [\"LC_ALL=de_DE.UTF-8\", \"1.234,5\"]"),)

    def checks(self):
        making, checks = [], []
        for assignment, shown in self.table["locales"]:
            variable, _, name = assignment.partition("=")
            language, _, charset = name.partition(".")
            env = environment({variable: name, "LOCPATH": self.options.scratch})
            # A locale that has no source (xx_XX) is not made, and its control says so.
            making.append(start(["localedef", "-i", language, "-f", charset,
                                 os.path.join(self.options.scratch, name)],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            checks.append(Check(None, f"{assignment}: the control", self.control, env, shown))
            for n, row in enumerate(self.rows):
                checks.append(Check(n, f"{assignment}: {row[-1]}", self.check, row, env))
        for process in making:
            process.wait()
        return checks

    def control(self, env, shown):
        expected = Run(data(f"{shown}\n"), b"", 0)
        return check_run(expected, Program([sys.executable, LOCALE_CONTROL]).run(env=env))

    def check(self, row, env):
        stdin, first, second, _ = row
        return check_answer(self.program, data(stdin), first, second, env=env)


# The examples of a manual or README, run as they stand.


class Prompt:
    """A shell's prompt as an example shows it, patterns of the text before a typed command
    and of the prompt alone on the last line."""

    def __init__(self, typing, alone):
        self.typing, self.alone = typing, alone


SH = Prompt(r"\$ ", r"\$")
CMD = Prompt(r"C:\\[^>]*>", r"C:\\[^>]*>")  # in the folder the zip unpacks to


class Example:
    """An example: the command typed at the prompt on its first line, then the lines of the
    screen up to the next prompt on its last (cmd's empty line before it left out), and what
    is wrong in its form."""

    def __init__(self, lines, prompt, windows):
        self.problems = []
        typed = re.match(prompt.typing, lines[0])
        self.command = lines[0][typed.end():] if typed else lines[0]
        if not typed:
            self.problems.append(Problem("the example", "not typed", "the example's first line, "
                                         f"'{lines[0]}', is no command typed at the prompt"))
        if len(lines) < 2 or not re.fullmatch(prompt.alone, lines[-1]):
            self.problems.append(Problem("the example", "no prompt", "the example's last line, "
                                         f"'{lines[-1]}', is not the prompt"))
        shown = lines[1:-1]
        # cmd writes an empty line before its next prompt, which the program did not write.
        if windows and shown and shown[-1] == "":
            shown = shown[:-1]
        elif windows:
            self.problems.append(Problem("the example", "no empty line",
                                         "no empty line from cmd before its next prompt"))
        self.shown = "".join(f"{line}\n" for line in shown)


def check_example(program, example):
    """The problems of an example: one with a pipe runs at the platform's shell; one of the
    program alone is a session."""
    if "|" in example.command:
        expected = Run(example.shown.replace("\n", program.newline).encode(), b"", 0)
        return example.problems + check_run(expected, shell(program, example.command))
    return example.problems + check_session(program, example.shown)


def shell(program, command):
    """Runs a command line at the platform's shell: at sh, with the program's command for its
    name; at cmd, under the emulator, in a folder laid out as the zip, its bin holding the
    program. A Run."""
    if not program.windows:

        def started(match):  # a function, so that a backslash of the path stays one
            return shlex.join(program.command)

        line = re.sub(rf"\b{re.escape(program.name)}\b", started, command)
        return Program(["sh", "-c", line], program.emulator, timeout=program.timeout).run()
    with tempfile.TemporaryDirectory() as folder:
        os.mkdir(os.path.join(folder, "bin"))
        shutil.copy(program.path, os.path.join(folder, "bin"))
        return Program(program.emulator + ["cmd", "/c", command], program.emulator,
                       timeout=program.timeout).run(cwd=folder)


def check_session(program, shown):
    """The problems of a session of the program alone, as a screen shows it: what follows each
    prompt on its line is typed. At a terminal on Linux; on Windows, where the console echoes
    what is typed, the typed lines go through a pipe, and each goes back after its prompt."""
    parts, rest = [], shown
    for prompt in program.prompts:
        before, found, after = rest.partition(prompt)
        if not found:
            return [Problem("the example", "no prompt",
                            f"no prompt '{escaped(data(prompt))}' in the session")]
        typed, _, rest = after.partition("\n")
        parts += [before + prompt, typed + "\n"]
        rest = f"{typed}\n{rest}"  # the terminal's echo of the typed line
    parts.append(rest)
    if not program.windows:
        return check_dialogue(program, [part.encode() for part in parts], terminal=True)
    typed_lines = parts[1::2]
    ran = program.run("".join(typed_lines).encode())
    screen = ran.stdout
    for prompt, typed in zip(program.prompts, typed_lines):
        screen = screen.replace(program.text(prompt), program.text(prompt + typed), 1)
    expected = Run(shown.replace("\n", program.newline).encode(), b"", 0)
    return check_run(expected, Run(screen, ran.stderr, ran.status, ran.problems))


class Manual(How):
    """The manual as a user reads it, on Linux the page (--manual: NAME.1, or an installed
    NAME.1.gz) as man renders it at 80 columns, on Windows the text file (NAME.txt, CR LF):
    every row of its table of inputs (the lines after the one of the headings, to a blank
    line, the columns apart by two spaces or more), as pipe, and every example, each a run of
    lines marked by a bar at the left. It fails when man warns."""

    keys = (Key("headings", "the words of the line that heads the manual's table of inputs, "
                            "a list"),)
    needs = ("program", "manual")

    def checks(self):
        lines = self.screen()
        inputs = self.inputs(lines)
        examples = self.examples(lines)
        self.rows = (inputs or []) + examples
        checks = []
        for n, line in enumerate(inputs or []):
            # The columns are apart by two spaces or more; an input may hold one ("4 5").
            columns = re.split(r" {2,}", line.strip())
            checks.append(Check(n, f"the manual's row {columns[0]!r}", self.check_input, columns))
        for n, example in enumerate(examples, len(inputs or [])):
            checks.append(Check(n, example.command, check_example, self.program, example))
        headings = " ".join(self.table["headings"])
        if inputs is None:
            checks.append(FailingCheck(None, "the table of inputs", Problem(
                "the manual", "no table of inputs", f"no line with the words {headings}")))
        elif not inputs:
            checks.append(FailingCheck(None, "the table of inputs", Problem(
                "the manual", "no inputs", f"no row after the line of the words {headings}")))
        if not examples:
            checks.append(FailingCheck(None, "the examples", Problem(
                "the manual", "no examples", "no line marked by a bar")))
        return checks

    def screen(self):
        """The manual's lines as the user sees them."""
        if self.program.windows:
            with open(self.options.manual, encoding="utf-8", newline="") as f:  # CR LF kept
                return f.read().split("\r\n")
        # A locale that any system has, and none of the user's settings of man: MANWIDTH only.
        man = start(["man", "-l", self.options.manual], stdin=subprocess.DEVNULL,
                    stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                    env=environment({"LC_ALL": "C.UTF-8", "MANWIDTH": "80"}))
        stdout, stderr = man.communicate(timeout=TIMEOUT)
        if man.returncode != 0 or stderr:
            raise Unreadable(Problem("the manual", "man warned",
                                     f"man -l {self.options.manual} exited {man.returncode}: "
                                     f"{escaped(stderr)}"))
        return stdout.decode("utf-8").split("\n")

    def inputs(self, lines):
        """The rows of the table of inputs: the lines after its heading, to the next blank line;
        None when there is no heading."""
        for at, line in enumerate(lines):
            if line.split() == self.table["headings"]:
                rows = []
                for row in lines[at + 1:]:
                    if not row.strip():
                        break
                    rows.append(row)
                return rows
        return None

    def examples(self, lines):
        """Each run of lines whose first character that is not blank is a bar; what follows the
        bar is a line of the screen."""
        runs, current = [], None
        for line in lines:
            text = line.lstrip(" \t")
            if not text.startswith("|"):
                current = None
                continue
            if current is None:
                current = []
                runs.append(current)
            current.append(text[1:])
        prompt = CMD if self.program.windows else SH
        return [Example(run, prompt, self.program.windows) for run in runs]

    def check_input(self, columns):
        if len(columns) != 3:
            return [Problem("the manual", "columns", f"the row {columns!r} is not three "
                            "columns apart by two spaces or more")]
        stdin, first, second = columns
        return check_answer(self.program, data(f"{stdin}\n"), first, second)


class Readme(How):
    """The code blocks of README (--readme) whose fence is three backticks with no word after
    them and whose first line is a command typed at the $ prompt that names the program, each
    an example as a Linux shell shows it, run as it stands and compared byte for byte with the
    lines after it, to the prompt alone on its last line: the program alone is a session at a
    terminal, typed as the block shows; a command line with a pipe runs at sh, with the
    program's name replaced by the build's path. A block whose first line is typed at the $
    prompt and whose fence has a word after it (```console) fails: it is not run. Every other
    block is left alone, and named so."""

    needs = ("program", "readme")
    not_for_windows = "README's commands are Linux's"

    def checks(self):
        with open(self.options.readme, encoding="utf-8") as f:
            blocks = fenced_blocks(f.read())
        names = re.compile(rf"\$ .*\b{re.escape(self.program.name)}\b")
        self.rows, checks = [], []
        for block in blocks:
            where = f"the block at line {block.line}"
            first = block.lines[0] if block.lines else ""
            if block.word and first.startswith("$ "):
                checks.append(FailingCheck(None, where, Problem(
                    "README", "unread block", f"a block typed at the $ prompt whose fence, "
                    f"```{block.word}, has a word after it: it is not run, and only a fence of "
                    "three backticks alone is")))
            elif not block.word and names.match(first):
                self.rows.append(Example(block.lines, SH, windows=False))
                checks.append(Check(len(self.rows) - 1, self.rows[-1].command, check_example,
                                    self.program, self.rows[-1]))
            else:
                checks.append(Check(None, f"{where}, left alone", left_alone))
        return checks


class Block:
    """A fenced code block: the line its fence is on (from 1), the word after the fence's
    backticks ("" for none), and its lines."""

    def __init__(self, line, word, lines):
        self.line, self.word, self.lines = line, word, lines


def fenced_blocks(text):
    """The code blocks of a Markdown text, each fenced by three backticks at the start of a line
    (the opening fence with a word after it or none), as Blocks."""
    blocks, current = [], None
    for number, line in enumerate(text.split("\n"), 1):
        if current is None and line.startswith("```"):
            current = Block(number, line[3:].strip(), [])
        elif current is not None and line == "```":
            blocks.append(current)
            current = None
        elif current is not None:
            current.lines.append(line)
    return blocks


def left_alone():
    """The check of a block that is not run: none."""
    return []


class ReadmeInstall(How):
    """README's install of the build (its one line "cmake --install build/default ..."), run
    twice into a home (for ~) that holds the row's files, then its removal (its one line that
    reads build/default/install_manifest.txt), wherever the two stand in README: the installed
    program must be stripped, and the removal must take every file the installs wrote and leave
    all that was there. A README without exactly one of each fails."""

    columns = ("[[path, the file's text or false for an empty folder]...]", "name")
    needs = ("program", "readme", "build_dir")
    not_for_windows = "README's install and removal are Linux's commands"

    def checks(self):
        with open(self.options.readme, encoding="utf-8") as f:
            text = f.read()
        self.install = re.findall(r"^cmake --install build/default (.*)$", text, re.M)
        self.removal = re.findall(r"^(.* < )build/default/install_manifest\.txt( .*)$", text,
                                  re.M)
        if len(self.install) != 1 or len(self.removal) != 1:
            return [FailingCheck(None, "README", Problem(
                "README", "no install", "no one install line and one removal line"))]
        return super().checks()

    def check(self, row):
        holds, _ = row
        # The default component's list of its own, which leaves the user's install_manifest.txt.
        # Absolute, since the removal runs in the home.
        manifest = os.path.join(os.path.abspath(self.options.build_dir),
                                "install_manifest_Unspecified.txt")
        with MANIFEST, tempfile.TemporaryDirectory() as home:
            for path, text in holds:
                if text is False:
                    os.makedirs(os.path.join(home, path), exist_ok=True)
                    continue
                os.makedirs(os.path.join(home, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(home, path), "w") as f:
                    f.write(text)
            for _ in range(2):
                run_to_end(["cmake", "--install", self.options.build_dir, "--config",
                            self.options.config, "--component", "Unspecified",
                            *shlex.split(self.install[0].replace("~", home))],
                           stdout=subprocess.DEVNULL)
            problems = []
            installed = os.path.join(home, ".local", "bin", self.program.name)
            if os.path.getsize(installed) >= os.path.getsize(self.program.path):
                problems.append(Problem(os.path.relpath(installed, home), "not stripped",
                                        f"the installed {self.program.name} is not stripped"))
            run_to_end(["sh", "-c", shlex.quote(manifest).join(self.removal[0])], cwd=home)
            for path, _ in holds:
                if not os.path.exists(os.path.join(home, path)):
                    problems.append(Problem(path, "gone", f"{path} is gone"))
            files = []
            for folder, _, names in os.walk(home):
                for name in names:
                    files.append(os.path.relpath(os.path.join(folder, name), home))
            kept = [path for path, text in holds if text is not False]
            return problems + compare("the files left", sorted(kept), sorted(files))


class Retry(How):
    """The retry rule under an emulator (Run.emulator_failed), on a program of the row's that
    counts its runs, run in the row's way (pipes, reader, dialogue or terminal) where it should
    write "ok" and a newline and exit 0: the number of runs, and whether that check fails."""

    columns = ("way", "what the program does", "how often it runs", "whether its check fails",
               "name")
    needs = ()

    def check(self, row):
        way, does, runs, fails, _ = row
        with tempfile.TemporaryDirectory() as folder:
            counted = os.path.join(folder, "runs")
            program = Program(["sh", "-c", f'echo run >> "$0"; {does}', counted], emulated=True,
                              timeout=self.options.timeout)
            problems = self.attempt(program, way)
            with open(counted) as f:
                ran = len(f.readlines())
        verdict = compare("its check fails", fails, bool(problems))
        if verdict:
            verdict += problems
        return compare("runs", runs, ran) + verdict

    def attempt(self, program, way):
        """The problems of the program run in the way named, where it should write "ok" and a
        newline, nothing on standard error, and exit 0."""
        expected = Run(b"ok\n", b"", 0)
        if way == "pipes":
            return check_run(expected, program.run())
        if way == "reader":
            return check_run(expected, program.read_and_leave(b"", b"", b"ok\n"))
        if way == "dialogue":
            return check_dialogue(program, [b"ok\n"], terminal=False)
        if way == "terminal":
            return check_dialogue(program, [b"ok\n"], terminal=True)
        raise ValueError(f"no way {way!r}: pipes, reader, dialogue or terminal")


HOWS = {"streams": Streams, "pipe": Pipe, "reader": Reader, "cut": Cut, "dialogue": Dialogue,
        "terminal": Terminal, "locale": Locale, "manual": Manual, "readme": Readme,
        "readme-install": ReadmeInstall, "retry": Retry}
# The options that let a how run, by the name of each in needs.
OPTIONS = {"program": "--program", "manual": "--manual", "readme": "--readme",
           "build_dir": "--build-dir"}
# The texts of a case file, which its templates name (Program.text).
TEXTS = ("heading", "prompts", "results", "read", "write")


# The case file: its tables, those to run, and their results.


def stop(message):
    """Stops on a case file or a command line that is wrong, status 2."""
    print(f"run.py: error: {message}", file=sys.stderr)
    sys.exit(2)


def table_problems(name, table, texts):
    """What is wrong in a table as the runner reads it, as Problems whose subject is the table's
    name: its name, its how, a key its how does not take or one it needs that is missing, a row
    that is not a list of its how's columns, a template that names no text of texts
    (texts_of) or gives it fields it does not take, and a column that fills a template's fields
    but holds what would take the template apart."""
    if not re.fullmatch(r"[A-Za-z0-9_-]+", name):
        return [Problem(name, "name", f"the table {name!r} has a name that is not "
                        "[A-Za-z0-9_-]+")]
    how = table.get("how")
    if how is None:
        return [Problem(name, "no how", f"the table {name!r} has no how")]
    if not isinstance(how, str) or how not in HOWS:
        return [Problem(name, "unknown how", f"the table {name!r} has the how {how!r}, which "
                        f"is none of {', '.join(HOWS)}")]
    keys = HOWS[how].table_keys()
    names = ["how"] + [key.name for key in keys]
    problems = []
    for key in table:
        if key not in names:
            problems.append(Problem(name, "unknown key", f"the table {name!r} has the key "
                                    f"{key!r}, which the how {how!r} does not take: it takes "
                                    f"{', '.join(names)}"))
    for key in keys:
        if key.required and key.name not in table:
            problems.append(Problem(name, "missing key", f"the table {name!r} has no "
                                    f"{key.name!r}, which the how {how!r} needs"))
    columns = HOWS[how].columns
    rows = table.get("rows", [])
    if not columns:  # its rows are found elsewhere; a key "rows" is not taken, above
        return problems
    if not isinstance(rows, list):
        return problems + [Problem(name, "rows", f"the table {name!r} has rows that are not "
                                   "a list")]
    for n, row in enumerate(rows, 1):
        if not isinstance(row, list) or len(row) != len(columns):
            problems.append(Problem(name, "columns", f"the table {name!r} has a row {n} that "
                                    f"is not a list of the {len(columns)} columns of the how "
                                    f"{how!r}: [{', '.join(columns)}]"))
            continue
        for column, value in zip(columns, row):
            where = f"the table {name!r} has a row {n} whose {column!r}"
            if column in HOWS[how].templates:
                problems += template_problems(name, where, value, texts)
            if column in HOWS[how].fields and re.search(r"[,{}]", str(value)):
                problems.append(Problem(name, "field", f"{where}, {value!r}, holds a comma or "
                                        "a brace, which would take apart the template it "
                                        "fills ({results:FIRST,SECOND})"))
    return problems


def template_problems(name, where, template, texts):
    """The problems of a column that holds a template (a string, or a list of strings): each
    {NAME} must name one of texts, with as many fields as that text has {} in it."""
    problems = []
    for text in template if isinstance(template, list) else [template]:
        if not isinstance(text, str):
            problems.append(Problem(name, "template", f"{where} holds {text!r}, which is no "
                                    "text"))
            continue
        for match in TEMPLATE.finditer(text):
            given = [] if match[2] is None else match[2].split(",")
            if match[1] not in texts:
                problems.append(Problem(name, "template", f"{where} names {match[0]}, which "
                                        f"is none of the texts: {', '.join(texts)}"))
                continue
            taken = texts[match[1]].count("{}")
            if len(given) != taken:
                problems.append(Problem(name, "template", f"{where} gives {match[0]} "
                                        f"{len(given)} fields, where its text takes {taken}"))
    return problems


def case_problems(path):
    """The texts and the tables of a case file, each table by its name, and what is wrong in it
    as Problems: every table is found whatever its name, as TOML reads the file, and each is
    checked (table_problems), and so is each text, which must be one of TEXTS."""
    try:
        with open(path, "rb") as f:
            cases = tomllib.load(f)
    except (OSError, tomllib.TOMLDecodeError) as error:
        return {}, {}, [Problem(path, "unreadable", str(error))]
    tables, problems = {}, []
    texts = texts_of(cases)
    for name, value in cases.items():
        if isinstance(value, dict):
            problems += table_problems(name, value, texts)
            tables[name] = value
        elif name not in TEXTS:
            problems.append(Problem(name, "unknown text", f"the key {name!r} is neither a "
                                    f"table nor a text, which are {', '.join(TEXTS)}"))
    return cases, tables, problems


def tables_of(path):
    """The texts and the tables of a case file (case_problems), or where it holds a problem, a
    stop, with every problem said, status 2."""
    cases, tables, problems = case_problems(path)
    if problems:
        for problem in problems:
            print(f"run.py: error: {path}: {problem}", file=sys.stderr)
        sys.exit(2)
    return cases, tables


def why_it_cannot_run(options, how):
    """Why a table of the how cannot run with the options given, or "" when it can."""
    if options.windows and how.not_for_windows:
        return f"not for a Windows program: {how.not_for_windows}"
    missing = [OPTIONS[need] for need in how.needs if not getattr(options, need)]
    if missing:
        return f"it runs only with {' and '.join(missing)}"
    return ""


def tables_to_run(options, tables):
    """The names of the tables to run, and a line for each left out: those named, each stopped
    on where it cannot run with the options given, or with none named, every table that can,
    and the others left out with the reason."""
    if options.tables:
        for name in options.tables:
            if name not in tables:
                stop(f"{options.cases} has no table {name!r}")
            why = why_it_cannot_run(options, HOWS[tables[name]["how"]])
            if why:
                stop(f"the table {name!r} cannot run: {why}")
        return options.tables, []
    names, left_out = [], []
    for name, table in tables.items():
        why = why_it_cannot_run(options, HOWS[table["how"]])
        if why:
            left_out.append(f"{name}: left out, {why}")
        else:
            names.append(name)
    if not names:
        stop(f"no table of {options.cases} runs with the options given")
    return names, left_out


def checks_of(how):
    """A table's checks, or, where they cannot be made (a manual that does not render), one
    check that fails with the reason."""
    try:
        return how.checks()
    except Unreadable as error:
        return [FailingCheck(None, "the table", error.problem)]
    except Exception as error:
        return [FailingCheck(None, "the table", raised(error))]


class Tally:
    """What a table's checks came to: its rows, its checks, how many failed, and the rows
    (from 1) that made no check. The table fails when a check failed, a row made none, or it
    has no row."""

    def __init__(self, how, checks, results):
        covered = {check.row for check in checks}
        self.rows = len(how.rows)
        self.checks = len(checks)
        self.failed = sum(1 for problems in results if problems)
        self.unrun = [n + 1 for n in range(self.rows) if n not in covered]

    def table_failed(self):
        return self.failed > 0 or len(self.unrun) > 0 or self.rows == 0

    def summary(self, name):
        text = f"{name}: {self.rows} rows, {self.checks} checks, {self.failed} failed"
        if self.unrun:
            text += f"; FAIL: rows {self.unrun} did not run"
        if not self.rows:
            text += "; FAIL: no row"
        return text


def report(table, how, checks, results):
    """Prints each check's result, then the table's (Tally); whether the table failed."""
    for check, problems in zip(checks, results):
        row = "" if check.row is None else f"row {check.row + 1}: "
        print(f"{'FAIL' if problems else 'ok'} {table} {row}{check.name}")
        for found in problems:
            print(textwrap.indent(str(found), "    "))
    tally = Tally(how, checks, results)
    print(tally.summary(table), flush=True)
    return tally.table_failed()


# The table of hows, for the maintainers' guide.


def cell(text):
    """Text as a cell of a Markdown table: on one line, its bars escaped."""
    return " ".join(text.split()).replace("|", "\\|")


def hows_table():
    """The table of hows in Markdown, a list of its lines: a table of each how with the columns
    of its rows, the keys its tables take and what it needs, then a list of what each runs (its
    docstring), wrapped, so that no line of the guide is longer than a reader's screen."""
    lines = ["| how | a row's columns | keys beyond `how` | needs |", "|---|---|---|---|"]
    for name, how in HOWS.items():
        row = f"[{', '.join(how.columns)}]" if how.columns else "no rows: it finds them itself"
        keys = []
        for key in how.table_keys():
            optional = "" if key.required else " (optional)"
            keys.append(f"`{key.name}`{optional}: {key.holds}")
        needs = [f"`{OPTIONS[need]}`" for need in how.needs]
        if how.not_for_windows:
            needs.append(f"not for a Windows program: {how.not_for_windows}")
        lines.append(f"| `{name}` | {cell(row)} | {cell('; '.join(keys)) or 'none'} | "
                     f"{cell('; '.join(needs)) or 'nothing'} |")
    lines += ["", "What each runs:", ""]
    for name, how in HOWS.items():
        lines += textwrap.wrap(f"- `{name}`: {' '.join(how.__doc__.split())}", width=96,
                               subsequent_indent="  ", break_on_hyphens=False)
    return lines


def check_guide(path):
    """The problems of a guide that does not hold the table of hows as hows_table() makes it:
    from the line of its headings on, each line of it, then an empty line or the end."""
    table = hows_table()
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if table[0] not in lines:
        return [Problem(path, "no table",
                        f"{path} has no line '{table[0]}', which heads the table of hows")]
    start = lines.index(table[0])
    held = lines[start:start + len(table) + 1]
    if held[-1] == "":
        held = held[:-1]
    return compare(f"{path}'s table of hows, where run.py --hows prints the expected",
                   "\n".join(table).encode(), "\n".join(held).encode())


def command(options, path):
    """The command that starts the program at path: the emulator's words, the launcher's, the
    program."""
    return options.emulator + options.launcher + [os.path.abspath(path)]


def launcher_control(options):
    """The problems of a launcher not in effect: the control (--launcher-control), a program that
    reads a value it never set, must exit 0 started without the launcher, and fail started as
    the program is (command), so that a launcher that is not there, or finds nothing, shows."""
    alone = Program(options.emulator + [os.path.abspath(options.launcher_control)],
                    options.emulator, timeout=options.timeout).run()
    launched = Program(command(options, options.launcher_control), options.emulator,
                       timeout=options.timeout).run()
    problems = compare("status without the launcher", 0, alone.status)
    if launched.status in (0, None):
        problems.append(Problem("status", "launcher found nothing", "the launcher "
                                f"{shlex.join(options.launcher)} let the control exit "
                                f"{launched.status}: it is not in effect, or finds nothing"))
    return problems


def has_launcher(options, name):
    """Whether the command line gives the launcher name (its first word's name) and its
    control."""
    return bool(options.launcher and options.launcher_control and
                os.path.basename(options.launcher[0]) == name)


def arguments(argv=None):
    """The options of a command line, argv (this process's by default)."""
    parser = argparse.ArgumentParser(prog="run.py", description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("cases", metavar="CASES", nargs="?", help="a case file (circle.toml)")
    parser.add_argument("tables", metavar="TABLE", nargs="*", help="a table of it to run")
    parser.add_argument("--list", action="store_true", help="print the name of every table")
    parser.add_argument("--program", default="", metavar="PATH")
    parser.add_argument("--emulator", action="append", default=[], metavar="WORD",
                        help="a word before the program (wine, qemu); the retry rule")
    parser.add_argument("--launcher", action="append", default=[], metavar="WORD",
                        help="a word after the emulator's, before the program (valgrind)")
    parser.add_argument("--launcher-control", default="", metavar="PATH",
                        help="a program that the launcher must fail (it reads a value it never "
                        "set), run before each table")
    parser.add_argument("--windows", action="store_true", help="a Windows program")
    parser.add_argument("--manual", default="", metavar="PAGE",
                        help="NAME.1 or NAME.1.gz; with --windows NAME.txt")
    parser.add_argument("--readme", default="", metavar="README")
    parser.add_argument("--build-dir", default="", metavar="DIR")
    parser.add_argument("--config", default="", metavar="CONFIG")
    parser.add_argument("--jobs", type=int, default=4, metavar="N")
    parser.add_argument("--timeout", type=float, default=TIMEOUT, metavar="SECONDS",
                        help=f"how long a program may take to write or to end ({TIMEOUT})")
    parser.add_argument("--hows", action="store_true", help="print the table of hows")
    parser.add_argument("--check-guide", default="", metavar="GUIDE",
                        help="with --hows: check that GUIDE holds the table of hows")
    options = parser.parse_args(argv)
    if options.hows and (options.cases or options.list):
        parser.error("--hows takes no CASES and no --list")
    if options.check_guide and not options.hows:
        parser.error("--check-guide goes with --hows")
    if not options.hows and not options.cases:
        parser.error("CASES is needed")
    if options.list and options.tables:
        parser.error("--list takes no TABLE")
    if options.jobs < 1:
        parser.error("--jobs takes a number from 1")
    required = os.environ.get(LAUNCHER_REQUIRED, "")
    if required and options.program and not has_launcher(options, required):
        parser.error(f"{LAUNCHER_REQUIRED}={required} asks for the launcher {required} and its "
                     f"control, and the command line gives the launcher words "
                     f"{options.launcher} and the control {options.launcher_control!r}")
    return options


def main():
    options = arguments()
    if options.hows and options.check_guide:
        problems = check_guide(options.check_guide)
        for problem in problems:
            print(f"FAIL {problem}")
        if problems:
            sys.exit(1)
        print(f"ok {options.check_guide} holds the table of hows")
        return
    if options.hows:
        print("\n".join(hows_table()))
        return
    cases, tables = tables_of(options.cases)
    if options.list:
        for name, table in tables.items():
            how = HOWS[table["how"]]
            if options.windows and how.not_for_windows:
                print(f"{name} not for a Windows program: {how.not_for_windows}")
            else:
                print(name)
        return
    names, left_out = tables_to_run(options, tables)
    for line in left_out:
        print(line)
    program = None
    if options.program:
        program = Program(command(options, options.program), options.emulator, options.windows,
                          cases, timeout=options.timeout)

    with tempfile.TemporaryDirectory() as options.scratch, \
            concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        hows = [HOWS[tables[name]["how"]](program, tables[name], options) for name in names]
        plans = [checks_of(how) for how in hows]
        if options.launcher_control:
            for checks in plans:
                checks.insert(0, Check(None, "the launcher's control", launcher_control, options))
        runs = [[pool.submit(check.problems) for check in checks] for checks in plans]
        results = [[run.result() for run in table] for table in runs]

    failed = False
    for name, how, checks, found in zip(names, hows, plans, results):
        if report(name, how, checks, found):
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
