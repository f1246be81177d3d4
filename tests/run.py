#!/usr/bin/env python3
"""run.py: the one runner of the tables of cases of circle and rectangle (circle.toml says how a
table reads). It starts the program as a real process for every row and checks what it wrote on
each stream, and its exit status, byte for byte.

    run.py CASES --list
    run.py CASES [TABLE...] --program PATH [--emulator WORD]... [--launcher WORD]... [--windows]
           [--manual PAGE] [--readme README] [--build-dir DIR] [--config CONFIG] [--jobs N]

--list prints the name of every table of CASES, one a line. Otherwise each TABLE named runs, or
with none, every table that the options given let run (a how's "needs" below), each in the way
its "how" names (HOWS below). --emulator words go before the program (wine, qemu) and bring the
retry rule (Program.retried); --launcher words go after them (valgrind, a stand-in), without it.
--windows expects what a Windows program writes (CR LF) and what cmd shows. A failure names the
row, the stream, and where expected and actual part; a table fails when it holds no row, or one
that did not run. Exit status 0 when every check passed, 1 when one failed, 2 when the command
line or CASES is wrong.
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


def start(command, **popen):
    """Starts a process under STARTING; its Popen."""
    with STARTING:
        return subprocess.Popen(command, **popen)


def run_to_end(command, **popen):
    """Runs a command that must succeed (an install, a removal) and waits for it."""
    process = start(command, **popen)
    if process.wait(timeout=TIMEOUT) != 0:
        raise subprocess.CalledProcessError(process.returncode, command)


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


def difference(what, expected, actual):
    """A problem that shows where actual parts from expected: for bytes, the first byte that
    differs and a diff of the two, line by line, the bytes escaped; for a number or a list, the
    two."""
    if not isinstance(expected, bytes) or not isinstance(actual, bytes):
        return f"{what}: expected {expected!r}, got {actual!r}"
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
    return "\n".join([f"{what}: expected {len(expected)} bytes, got {len(actual)}; they part at "
                      f"byte {offset}:"] + [f"  {line}" for line in shown])


def differs(what, expected, actual):
    """The problem of one thing that is not the one expected, as a list: empty when it is."""
    if actual == expected:
        return []
    return [difference(what, expected, actual)]


# What glibc's dynamic loader writes when one of its own checks fails.
LOADER_FAILURE = b"Inconsistency detected by ld.so: "


class Outcome:
    """What a run gave: its standard output, its standard error and its exit status (negative
    when a signal ended it, None when it did not end)."""

    def __init__(self, stdout, stderr, status):
        self.stdout, self.stderr, self.status = stdout, stderr, status

    def gave_nothing(self):
        """No output at all, and no status of the program's own: a hang, or the emulator's
        exit. A death by signal is the program's answer."""
        return not self.stdout and not self.stderr and (self.status is None or self.status >= 0)

    def shows_emulator_failure(self):
        """Nothing given, or the message of the loader's own check failing as the emulator's
        process ends (wine's, now and then under load), which no program of ours writes."""
        return self.gave_nothing() or LOADER_FAILURE in self.stderr


def compare(expected, actual):
    """The problems of an Outcome that is not the one expected, a stream at a time."""
    return (differs("stdout", expected.stdout, actual.stdout) +
            differs("stderr", expected.stderr, actual.stderr) +
            differs("status", expected.status, actual.status))


# The program, and how it runs.


def capped(limit):
    """What a child does before it runs the program whose standard output is a file that takes
    limit bytes: a write past them fails (EFBIG) rather than ending it by SIGXFSZ."""

    def cap():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    return cap


def ignore_sigpipe():
    """What a child does before it runs a program whose reader leaves: a write to the pipe
    fails (EPIPE) rather than ending it by SIGPIPE."""
    signal.signal(signal.SIGPIPE, signal.SIG_IGN)


class Program:
    """The program under test as it is started (the command: emulator words, launcher words,
    the program), the emulator's words, the platform it is built for, and the texts of its case
    file. emulated says whether the retry rule holds, by default when there is an emulator."""

    def __init__(self, command, emulator=(), windows=False, cases=None, emulated=None):
        cases = cases or {}
        self.command = list(command)
        self.emulator = list(emulator)
        self.emulated = bool(emulator) if emulated is None else emulated
        self.windows = windows
        self.path = self.command[-1]
        self.name = os.path.splitext(os.path.basename(self.path))[0]
        self.newline = "\r\n" if windows else "\n"
        self.prompts = cases.get("prompts", [])
        self.texts = {}
        for key in ("heading", "results", "read", "write"):
            self.texts[key] = cases.get(key, "")
        for n, prompt in enumerate(self.prompts, 1):
            self.texts[f"prompt{n}"] = prompt
        self.texts["asked"] = self.texts["heading"] + "".join(self.prompts)

    def text(self, template, newline=None):
        """The bytes a template stands for (a string, or a list of its lines): each {NAME} the
        case file's text of that name, {results:FIRST,SECOND} its results with the two filled
        in, and each "\\n" what the platform writes for it, or newline."""
        if isinstance(template, list):
            template = "".join(f"{line}\n" for line in template)

        def expand(match):
            name, fields = match[1], match[2]
            if fields is None:
                return self.texts[name]
            return self.texts[name].format(*fields.split(","))

        text = re.sub(r"\{(\w+)(?::([^{}]*))?\}", expand, template)
        return data(text.replace("\n", newline or self.newline))

    def run(self, stdin=b"", redirections="", args=(), limit=None, env=None, cwd=None):
        """Runs the program to its end, with its streams pipes, or as the shell's redirections
        leave them, or its standard output a file that takes limit bytes; an Outcome."""
        command = self.command + list(args)
        if redirections:
            command = ["sh", "-c", f'exec "$@" {redirections}', "sh"] + command

        def once():
            return self.run_once(command, stdin, limit, env, cwd)

        return self.retried(once, Outcome.shows_emulator_failure)

    def run_once(self, command, stdin, limit, env, cwd):
        with tempfile.TemporaryFile() as file:  # a file of its own for each run
            if limit is None:
                process = start(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, env=env, cwd=cwd)
            else:
                process = start(command, stdin=subprocess.PIPE, stdout=file,
                                stderr=subprocess.PIPE, env=env, cwd=cwd,
                                preexec_fn=capped(limit))
            try:
                stdout, stderr = process.communicate(stdin, timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                process.kill()
                stdout, stderr = process.communicate()
                if not self.emulated or stdout or stderr:
                    raise
                return Outcome(b"", b"", None)
            if limit is not None:
                file.seek(0)
                stdout = file.read()
            return Outcome(stdout, stderr, process.returncode)

    def retried(self, once, emulator_failed):
        """once's result, or a second one's where the first shows a start that the emulator
        failed, as it now and then does under load (emulator_failed says which results show it).
        The retry is said on standard error."""
        result = once()
        if self.emulated and emulator_failed(result):
            print(f"run.py: {shlex.join(self.command)} failed to run under the emulator; "
                  "running it once more", file=sys.stderr, flush=True)
            result = once()
        return result


# The checks of a table, and the ways of running one.


class Check:
    """One check of a table: the row it runs (an index, or None for a check of the table's own,
    such as a locale's control), a label, and the test, a function that gives the problems it
    finds from the arguments given."""

    def __init__(self, row, label, test, *arguments):
        self.row, self.label = row, label
        self.test, self.arguments = test, arguments

    def problems(self):
        try:
            return self.test(*self.arguments)
        except Exception as error:  # a run that timed out, a file that is not there
            return [f"{type(error).__name__}: {error}"]


def problem(text):
    """The test of a check that fails as it is made: its one problem is text."""
    return [text]


class How:
    """A way of running a table: the checks of its rows. needs names the options it cannot run
    without; rows are what its checks must cover, the table's "rows" unless the how finds its
    rows elsewhere (a manual). A how whose rows give one check each says how in check(row)."""

    needs = ("program",)

    def __init__(self, program, table, options):
        self.program, self.table, self.options = program, table, options
        self.rows = table.get("rows", [])

    def checks(self):
        return [Check(n, self.label(row), self.check, row) for n, row in enumerate(self.rows)]

    def label(self, row):
        return row[-1]


class Streams(How):
    """Rows [redirections, input, stdout, stderr, status]: the program's streams as the shell's
    redirections leave them; stdout and stderr are what reaches the test's pipes."""

    def label(self, row):
        return row[0] or "a pipe"

    def check(self, row):
        redirections, stdin, stdout, stderr, status = row
        expected = Outcome(self.program.text(stdout), self.program.text(stderr), status)
        return compare(expected, self.program.run(data(stdin), redirections=redirections))


def answer(program, stdin, first, second, args=(), env=None):
    """The problems of a run through pipes that should ask, then answer with the two results,
    with nothing on standard error and status 0."""
    expected = Outcome(program.text(f"{{asked}}{{results:{first},{second}}}"), b"", 0)
    return compare(expected, program.run(stdin, args=args, env=env))


class Pipe(How):
    """Rows [input, first result, second result, name] through pipes: {asked}{results}, nothing on
    standard error, status 0; the table's args, if any, after the program."""

    def check(self, row):
        stdin, first, second, _ = row
        return answer(self.program, data(stdin), first, second, args=self.table.get("args", ()))


class Reader(How):
    """Rows [input before, input after, what the reader takes, stderr, status, name]: a reader
    of standard output takes what it is shown, then leaves; the program then gets the rest of
    its input. A reader that takes nothing has left before the program starts."""

    def check(self, row):
        before, after, taken, stderr, status, _ = row
        taken = self.program.text(taken)

        def once():
            return self.read_and_leave(data(before), data(after), taken)

        expected = Outcome(taken, self.program.text(stderr), status)
        return compare(expected, self.program.retried(once, Outcome.shows_emulator_failure))

    def read_and_leave(self, before, after, taken):
        read_end, write_end = os.pipe()
        if not taken:
            os.close(read_end)
        process = start(self.program.command, stdin=subprocess.PIPE, stdout=write_end,
                        stderr=subprocess.PIPE, preexec_fn=ignore_sigpipe)
        os.close(write_end)
        try:
            process.stdin.write(before)
            process.stdin.flush()
            got = b""
            while len(got) < len(taken):
                readable, _, _ = select.select([read_end], [], [], TIMEOUT)
                if not readable:
                    break
                chunk = os.read(read_end, len(taken) - len(got))
                if not chunk:
                    break
                got += chunk
            if taken:
                with STARTING:  # so that no process starting holds a copy of the pipe's end
                    os.close(read_end)
            _, stderr = process.communicate(after, timeout=TIMEOUT)
            return Outcome(got, stderr, process.returncode)
        finally:
            process.kill()


class Cut(How):
    """Rows [input, the whole stdout]: standard output a file that takes N bytes, for every N
    from 0 to the whole. The file holds the first N; when they are not the whole, the failed
    write is reported, status 1, whichever write met the limit."""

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
            expected = Outcome(whole[:limit], self.program.text("{write}"), 1)
        else:
            expected = Outcome(whole, b"", 0)
        return compare(expected, self.program.run(stdin, limit=limit))


class Conversation:
    """What a live dialogue gave: what the program wrote as it should, then the problems."""

    def __init__(self, written, problems):
        self.written, self.problems = written, problems

    def shows_emulator_failure(self):
        """Nothing written, or the loader's message among what came (Outcome's rule)."""
        loader_failure = LOADER_FAILURE.decode()
        return (not self.written and bool(self.problems)) or any(
            loader_failure in problem for problem in self.problems)


def last_line(written):
    """The end of what a program wrote, for a message: its last line, escaped."""
    return escaped(written.rstrip(b"\n").rpartition(b"\n")[2][-60:])


def converse(program, steps, terminal):
    """Runs a dialogue whose steps, bytes, alternate what the program writes and what is then
    typed: before each typing, once the program has written what it should, it must wait, and
    after the last output it must exit 0 at once, its input still open. Through pipes, where
    standard error comes with standard output, or at a pseudo-terminal. A Conversation."""
    with STARTING:  # both return once the program has started
        if terminal:
            child = pexpect.spawn(shlex.join(program.command), timeout=TIMEOUT)
        else:
            child = pexpect.popen_spawn.PopenSpawn(program.command, timeout=TIMEOUT)
    written = b""
    try:
        for n, step in enumerate(steps):
            if n % 2 == 0:  # what the program writes
                if not step:
                    continue
                found = child.expect_exact([step, pexpect.EOF, pexpect.TIMEOUT])
                if found == 0 and not child.before:
                    written += step
                    continue
                came = written + child.before
                if found == 0:
                    came += step
                problems = [difference("output", written + step, came)]
                if found == 1:
                    problems.append("then it ended")
                if found == 2:
                    problems.append(f"then it wrote nothing for {TIMEOUT} s")
                return Conversation(written, problems)
            # what is typed: once the program has written, it must be waiting for it, quiet
            if written:
                ended = child.expect([pexpect.TIMEOUT, pexpect.EOF], timeout=QUIET) == 1
                if ended or child.before:
                    what = []
                    if child.before:
                        what.append(f"it wrote '{escaped(child.before)}'")
                    if ended:
                        what.append("it ended")
                    return Conversation(written, [
                        f"after '{last_line(written)}', where it should wait for "
                        f"'{escaped(step)}' to be typed, {' and '.join(what)}"])
            child.send(step)
        ended = child.expect([pexpect.EOF, pexpect.TIMEOUT]) == 0
        if not ended or child.before:
            what = []
            if child.before:
                what.append(f"it wrote '{escaped(child.before)}'")
            if not ended:
                what.append(f"it did not end within {TIMEOUT} s")
            return Conversation(written, [f"after '{last_line(written)}', {' and '.join(what)}"])
        return Conversation(written, differs("status", 0, child.wait()))
    finally:
        if terminal:
            child.close(force=True)
        elif child.proc.poll() is None:
            child.kill(signal.SIGKILL)


def live(program, steps, terminal):
    """The problems of a dialogue (converse), run once more where the emulator failed it."""

    def once():
        return converse(program, steps, terminal)

    return program.retried(once, Conversation.shows_emulator_failure).problems


class Dialogue(How):
    """Rows [[output, typed, output...], name]: a live dialogue through pipes, where standard
    output is fully buffered, so that only a flush shows a prompt."""

    terminal = False

    def check(self, row):
        # A pseudo-terminal shows each "\n" written as CR LF.
        newline = "\r\n" if self.terminal else None
        steps = []
        for n, step in enumerate(row[0]):
            if n % 2 == 0:
                steps.append(self.program.text(step, newline))
            else:
                steps.append(data(step))
        return live(self.program, steps, self.terminal)


class Terminal(Dialogue):
    """Rows [[output, typed, output...], name]: a live dialogue at a pseudo-terminal, which
    echoes what is typed and shows each "\\n" as CR LF."""

    terminal = True


class Locale(How):
    """Rows as a pipe's [input, first result, second result, name], under each of the table's
    locales [ASSIGNMENT, control], made here with localedef from Debian's locale sources: under
    each, a control first shows what the locale makes of 1234.5, so that a locale not in
    effect shows."""

    CONTROL = ("import locale\n"
               "try:\n"
               "    locale.setlocale(locale.LC_ALL, '')\n"
               "except locale.Error:\n"
               "    print('no such locale')\n"
               "else:\n"
               "    print(locale.format_string('%.1f', 1234.5, grouping=True))\n")

    def checks(self):
        making, checks = [], []
        for assignment, shown in self.table["locales"]:
            variable, _, name = assignment.partition("=")
            language, _, charset = name.partition(".")
            env = {}
            for key, value in os.environ.items():
                if not key.startswith("LC_") and key not in ("LANG", "LANGUAGE"):
                    env[key] = value
            env[variable] = name
            env["LOCPATH"] = self.options.scratch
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
        ran = Program([sys.executable, "-c", self.CONTROL]).run(env=env)
        return differs("the control's stdout", f"{shown}\n".encode(), ran.stdout)

    def check(self, row, env):
        stdin, first, second, _ = row
        return answer(self.program, data(stdin), first, second, env=env)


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
            self.problems.append(f"the example's first line, '{lines[0]}', is no command typed "
                                 "at the prompt")
        if len(lines) < 2 or not re.fullmatch(prompt.alone, lines[-1]):
            self.problems.append(f"the example's last line, '{lines[-1]}', is not the prompt")
        shown = lines[1:-1]
        # cmd writes an empty line before its next prompt, which the program did not write.
        if windows and shown and shown[-1] == "":
            shown = shown[:-1]
        elif windows:
            self.problems.append("no empty line from cmd before its next prompt")
        self.shown = "".join(f"{line}\n" for line in shown)


def check_example(program, example):
    """An example with a pipe runs at the platform's shell; one of the program alone is a
    session."""
    if "|" in example.command:
        expected = Outcome(example.shown.replace("\n", program.newline).encode(), b"", 0)
        return example.problems + compare(expected, shell(program, example.command))
    return example.problems + session(program, example.shown)


def shell(program, command):
    """Runs a command line at the platform's shell: at sh, with the program's command for its
    name; at cmd, under the emulator, in a folder laid out as the zip, its bin holding the
    program."""
    if not program.windows:

        def started(match):  # a function, so that a backslash of the path stays one
            return shlex.join(program.command)

        line = re.sub(rf"\b{re.escape(program.name)}\b", started, command)
        return Program(["sh", "-c", line], program.emulator).run()
    with tempfile.TemporaryDirectory() as folder:
        os.mkdir(os.path.join(folder, "bin"))
        shutil.copy(program.path, os.path.join(folder, "bin"))
        return Program(program.emulator + ["cmd", "/c", command], program.emulator).run(cwd=folder)


def session(program, shown):
    """The problems of a session of the program alone, as a screen shows it: what follows each
    prompt on its line is typed. At a terminal on Linux; on Windows, where the console echoes
    what is typed, the typed lines go through a pipe, and each goes back after its prompt."""
    steps, rest = [], shown
    for prompt in program.prompts:
        before, found, after = rest.partition(prompt)
        if not found:
            return [f"no prompt '{escaped(data(prompt))}' in the session"]
        typed, _, rest = after.partition("\n")
        steps += [before + prompt, typed + "\n"]
        rest = f"{typed}\n{rest}"  # the terminal's echo of the typed line
    if not program.windows:
        terminal_steps = []
        for n, step in enumerate(steps + [rest]):
            if n % 2 == 0:
                terminal_steps.append(step.replace("\n", "\r\n").encode())
            else:
                terminal_steps.append(step.encode())
        return live(program, terminal_steps, terminal=True)
    typed_lines = steps[1::2]
    ran = program.run("".join(typed_lines).encode())
    screen = ran.stdout
    for prompt, typed in zip(program.prompts, typed_lines):
        screen = screen.replace(program.text(prompt), program.text(prompt + typed), 1)
    expected = Outcome(shown.replace("\n", program.newline).encode(), b"", 0)
    return compare(expected, Outcome(screen, ran.stderr, ran.status))


class Manual(How):
    """The manual as a user reads it: on Linux the page (--manual: the build's NAME.1, or an
    installed NAME.1.gz) as man renders it at 80 columns, on Windows the text the build made of
    it (NAME.txt, CR LF). Its rows are every row of its table of inputs, run through a pipe,
    and every example, each a run of lines marked by a bar at the left."""

    needs = ("program", "manual")
    HEADINGS = (["input", "area", "circumference"], ["input", "area", "perimeter"])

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
        if inputs is None:
            checks.append(Check(None, "the table of inputs", problem, "no line with the words "
                                f"{' or '.join(' '.join(words) for words in self.HEADINGS)}"))
        if not examples:
            checks.append(Check(None, "the examples", problem, "no line marked by a bar"))
        return checks

    def screen(self):
        """The manual's lines as the user sees them."""
        if self.program.windows:
            with open(self.options.manual, encoding="utf-8", newline="") as f:  # CR LF kept
                return f.read().split("\r\n")
        # A locale that any system has, and none of the user's settings of man: MANWIDTH only.
        env = {}
        for key, value in os.environ.items():
            if not key.startswith(("LC_", "MAN")) and key not in ("LANG", "LANGUAGE"):
                env[key] = value
        env.update(LC_ALL="C.UTF-8", MANWIDTH="80")
        man = start(["man", "-l", self.options.manual], stdin=subprocess.DEVNULL,
                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        stdout, stderr = man.communicate(timeout=TIMEOUT)
        if man.returncode != 0 or stderr:
            raise RuntimeError(f"man -l {self.options.manual} exited {man.returncode}: "
                               f"{escaped(stderr)}")
        return stdout.decode("utf-8").split("\n")

    def inputs(self, lines):
        """The rows of the table of inputs: the lines after its heading, to the next blank line;
        None when there is no heading."""
        for at, line in enumerate(lines):
            if line.split() in self.HEADINGS:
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
            return [f"the row {columns!r} is not three columns apart by two spaces or more"]
        stdin, first, second = columns
        return answer(self.program, data(f"{stdin}\n"), first, second)


class Readme(How):
    """README.md's code blocks that begin with the program typed at a shell prompt, each an
    example as a Linux shell shows it, run as it stands."""

    needs = ("program", "readme")

    def checks(self):
        with open(self.options.readme, encoding="utf-8") as f:
            blocks = re.findall(rf"^```\n(\$ [^\n]*\b{self.program.name}\b.*?)\n```$", f.read(),
                                re.M | re.S)
        self.rows = [Example(block.split("\n"), SH, windows=False) for block in blocks]
        return [Check(n, example.command, check_example, self.program, example)
                for n, example in enumerate(self.rows)]


class ReadmeInstall(How):
    """Rows [what the home holds, name]: README.md's install of the build, run twice into the
    home, then its removal. The home holds [path, the file's text, or false for an empty
    folder]: the installed program must be stripped, and the removal must take every file the
    installs wrote and leave all that was there."""

    needs = ("program", "readme", "build_dir")

    def checks(self):
        with open(self.options.readme, encoding="utf-8") as f:
            text = f.read()
        self.install = re.findall(r"^cmake --install build/default (.*)$", text, re.M)
        self.removal = re.findall(r"^(.* < )build/default/install_manifest\.txt( .*)$", text,
                                  re.M)
        if len(self.install) != 1 or len(self.removal) != 1:
            return [Check(None, "README.md", problem,
                          "no one install line and one removal line")]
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
                problems.append(f"the installed {self.program.name} is not stripped")
            run_to_end(["sh", "-c", shlex.quote(manifest).join(self.removal[0])], cwd=home)
            for path, _ in holds:
                if not os.path.exists(os.path.join(home, path)):
                    problems.append(f"{path} is gone")
            files = []
            for folder, _, names in os.walk(home):
                for name in names:
                    files.append(os.path.relpath(os.path.join(folder, name), home))
            kept = [path for path, text in holds if text is not False]
            return problems + differs("the files left", sorted(kept), sorted(files))


class Retry(How):
    """Rows [what a program does, how often it runs, name]: the rule of Program.retried, on a
    program that counts its runs in a file."""

    needs = ()

    def check(self, row):
        does, runs, _ = row
        with tempfile.TemporaryDirectory() as folder:
            counted = os.path.join(folder, "runs")
            Program(["sh", "-c", f'echo run >> "$0"; {does}', counted], emulated=True).run()
            with open(counted) as f:
                return differs("runs", runs, len(f.readlines()))


HOWS = {"streams": Streams, "pipe": Pipe, "reader": Reader, "cut": Cut, "dialogue": Dialogue,
        "terminal": Terminal, "locale": Locale, "manual": Manual, "readme": Readme,
        "readme-install": ReadmeInstall, "retry": Retry}
# The options that let a how run, by the name of each in needs.
OPTIONS = {"program": "--program", "manual": "--manual", "readme": "--readme",
           "build_dir": "--build-dir"}


# The command line: the case file's tables, those to run, and their results.


def refuse(message):
    """Stops on a case file or a command line that is wrong, status 2."""
    print(f"run.py: error: {message}", file=sys.stderr)
    sys.exit(2)


def tables_of(path):
    """The tables of a case file, each by its name, with the How its "how" names. Every table
    is found whatever its name, as TOML reads the file; one whose name is not [A-Za-z0-9_-]+
    (a CTest test's name is made of it) or whose how the runner does not know is refused."""
    try:
        with open(path, "rb") as f:
            cases = tomllib.load(f)
    except (OSError, tomllib.TOMLDecodeError) as error:
        refuse(f"{path}: {error}")
    tables = {}
    for name, value in cases.items():
        if not isinstance(value, dict):
            continue  # a text of the program's (heading, prompts, results, read, write)
        if not re.fullmatch(r"[A-Za-z0-9_-]+", name):
            refuse(f"{path}: the table {name!r} has a name that is not [A-Za-z0-9_-]+")
        how = value.get("how")
        if how is None:
            refuse(f"{path}: the table {name!r} has no how")
        if not isinstance(how, str) or how not in HOWS:
            refuse(f"{path}: the table {name!r} has the how {how!r}, which is none of "
                   f"{', '.join(HOWS)}")
        tables[name] = value
    return cases, tables


def missing(options, how):
    """The options a how needs that were not given."""
    return [OPTIONS[need] for need in how.needs if not getattr(options, need)]


def chosen(options, tables):
    """The names of the tables to run: those named, each with what its how needs, or with none
    named, every table that the options given let run."""
    if not options.tables:
        names = [name for name, table in tables.items()
                 if not missing(options, HOWS[table["how"]])]
        if not names:
            refuse(f"no table of {options.cases} runs with the options given")
        return names
    for name in options.tables:
        if name not in tables:
            refuse(f"{options.cases} has no table {name!r}")
        needed = missing(options, HOWS[tables[name]["how"]])
        if needed:
            refuse(f"the table {name!r} runs only with {' and '.join(needed)}")
    return options.tables


def planned(how):
    """A table's checks, or, where they cannot be made (a manual that does not render), one
    check that fails with the reason."""
    try:
        return how.checks()
    except Exception as error:
        return [Check(None, "the table", problem, f"{type(error).__name__}: {error}")]


def report(name, how, checks, results):
    """Prints each check's result, then the table's; whether the table failed."""
    for check, problems in zip(checks, results):
        row = "" if check.row is None else f"row {check.row + 1}: "
        print(f"{'FAIL' if problems else 'ok'} {name} {row}{check.label}")
        for found in problems:
            print(textwrap.indent(found, "    "))
    covered = {check.row for check in checks}
    unrun = [n + 1 for n in range(len(how.rows)) if n not in covered]
    failed = sum(1 for problems in results if problems)
    summary = f"{name}: {len(how.rows)} rows, {len(checks)} checks, {failed} failed"
    if unrun:
        summary += f"; FAIL: rows {unrun} did not run"
    if not how.rows:
        summary += "; FAIL: no row"
    print(summary, flush=True)
    return failed > 0 or len(unrun) > 0 or len(how.rows) == 0


def arguments():
    parser = argparse.ArgumentParser(prog="run.py", description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("cases", metavar="CASES", help="a case file (circle.toml)")
    parser.add_argument("tables", metavar="TABLE", nargs="*", help="a table of it to run")
    parser.add_argument("--list", action="store_true", help="print the name of every table")
    parser.add_argument("--program", default="", metavar="PATH")
    parser.add_argument("--emulator", action="append", default=[], metavar="WORD",
                        help="a word before the program (wine, qemu); the retry rule")
    parser.add_argument("--launcher", action="append", default=[], metavar="WORD",
                        help="a word after the emulator's, before the program (valgrind)")
    parser.add_argument("--windows", action="store_true", help="a Windows program")
    parser.add_argument("--manual", default="", metavar="PAGE",
                        help="NAME.1 or NAME.1.gz; with --windows NAME.txt")
    parser.add_argument("--readme", default="", metavar="README")
    parser.add_argument("--build-dir", default="", metavar="DIR")
    parser.add_argument("--config", default="", metavar="CONFIG")
    parser.add_argument("--jobs", type=int, default=4, metavar="N")
    options = parser.parse_args()
    if options.list and options.tables:
        parser.error("--list takes no TABLE")
    if options.jobs < 1:
        parser.error("--jobs takes a number from 1")
    return options


def main():
    options = arguments()
    cases, tables = tables_of(options.cases)
    if options.list:
        for name in tables:
            print(name)
        return
    names = chosen(options, tables)
    program = None
    if options.program:
        program = Program(options.emulator + options.launcher + [os.path.abspath(options.program)],
                          options.emulator, options.windows, cases)

    with tempfile.TemporaryDirectory() as options.scratch, \
            concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        hows = [HOWS[tables[name]["how"]](program, tables[name], options) for name in names]
        plans = [planned(how) for how in hows]
        runs = [[pool.submit(check.problems) for check in checks] for checks in plans]
        results = [[run.result() for run in table] for table in runs]

    failed = False
    for name, how, checks, found in zip(names, hows, plans, results):
        if report(name, how, checks, found):
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
