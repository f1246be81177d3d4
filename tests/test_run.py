"""The runner's own checks (run.py), on fixtures of their own in runner/: none of circle's or
rectangle's tables. Most run the stand-in (runner/stand-in.py), a small dialogue program that
is right by default and wrong in one way where STAND_IN_FAULT names a fault, through a table of
runner/stand-in.toml, and assert on what the how returns: which check failed, on which stream
or thing, where, and why (a Problem's subject and kind, a Difference's offset). A runner gone
blind to a fault fails here. What a maintainer reads of a failure is checked once, on the
example CONTRIBUTING.md shows.

    python3 -m unittest tests/test_run.py                     # all of them
    python3 -m unittest tests.test_run.Dialogue               # a class of them
    python3 -m unittest tests.test_run.Dialogue.test_waits    # one

CTest runs each class as a test of its own, runner.CLASS, side by side (tests/CMakeLists.txt
lists them with --classes).
"""

import concurrent.futures
import contextlib
import io
import os
import signal
import shutil
import subprocess
import sys
import tempfile
import unittest
import warnings
from unittest import mock

sys.dont_write_bytecode = True  # no __pycache__ beside run.py
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import run  # noqa: E402

RUNNER = os.path.join(HERE, "runner")
RUN_PY = os.path.join(HERE, "run.py")
CONTRIBUTING = os.path.join(os.path.dirname(HERE), "CONTRIBUTING.md")
STAND_IN = os.path.join(RUNNER, "stand-in.py")
CASES = os.path.join(RUNNER, "stand-in.toml")
WRONG = os.path.join(RUNNER, "wrong.toml")
MANUAL = os.path.join(RUNNER, "stand-in.1")
README = os.path.join(RUNNER, "stand-in.md")
CONTROL = os.path.join(RUNNER, "control.sh")
# How long a program that hangs, lingers or stays silent is given: short, since each such case
# waits it out.
SHORT = 2


def fixture(name):
    return os.path.join(RUNNER, name)


def environment():
    """This process's environment without a launcher that a test preset asks every table for,
    which the runner's own runs do not have."""
    env = dict(os.environ)
    env.pop(run.LAUNCHER_REQUIRED, None)
    return env


def setUpModule():
    """The build that readme-install installs from: the stand-in's install script, as CMake's
    configure_file would write it."""
    global BUILD, made
    # pexpect's own, of a call of its that Python 3.10 deprecated
    warnings.filterwarnings("ignore", "setDaemon", DeprecationWarning)
    made = tempfile.TemporaryDirectory()
    BUILD = made.name
    with open(fixture("stand-in-install.cmake")) as f:
        script = f.read().replace("@STAND_IN@", STAND_IN)
    with open(os.path.join(BUILD, "cmake_install.cmake"), "w") as f:
        f.write(script)


def tearDownModule():
    made.cleanup()


def problems_of(check):
    return check.problems()


class Outcome:
    """What a table's run found: its checks, the problems of each, and their Tally."""

    def __init__(self, how, checks, results):
        self.checks, self.results = checks, results
        self.tally = run.Tally(how, checks, results)

    def failures(self):
        """Each check that failed, as (its row from 1, or None for a check of the table's own,
        and its problems as (subject, kind, offset), offset None where there is none)."""
        found = []
        for check, problems in zip(self.checks, self.results):
            if problems:
                row = None if check.row is None else check.row + 1
                found.append((row, [shown(problem) for problem in problems]))
        return found


def shown(problem):
    return (problem.subject, problem.kind, getattr(problem, "offset", None))


def run_table(table, fault="", cases=CASES, windows=False, stand_in_windows=None,
              timeout=run.TIMEOUT, **paths):
    """Runs a table of cases against the stand-in, wrong in the way fault, as run.py would with
    the options given (manual, readme: paths of fixtures; windows: a Windows program is
    expected; stand_in_windows: the stand-in writes CR LF, by default where windows); an
    Outcome."""
    if stand_in_windows is None:
        stand_in_windows = windows
    texts, tables = run.tables_of(cases)
    argv = [cases, table, "--program", STAND_IN, "--manual", paths.get("manual", MANUAL),
            "--readme", paths.get("readme", README), "--build-dir", BUILD,
            "--timeout", str(timeout)]
    if windows:
        argv.append("--windows")
    options = run.arguments(argv)
    # -S: none of the site's modules, which the stand-in does not need, and which would cost
    # each of its runs a little.
    command = ["env", f"STAND_IN_FAULT={fault}",
               f"STAND_IN_WINDOWS={1 if stand_in_windows else 0}", sys.executable, "-S",
               STAND_IN]
    program = run.Program(command, windows=windows, cases=texts, timeout=timeout)
    # The install script of readme-install reads the fault from this process's environment,
    # which is changed only for it: such tables never run side by side (run_tables).
    changed = contextlib.nullcontext()
    if tables[table]["how"] == "readme-install":
        changed = mock.patch.dict(os.environ, {"STAND_IN_FAULT": fault})
    with changed, tempfile.TemporaryDirectory() as options.scratch:
        how = run.HOWS[tables[table]["how"]](program, tables[table], options)
        checks = run.checks_of(how)
        with concurrent.futures.ThreadPoolExecutor(8) as pool:
            results = list(pool.map(problems_of, checks))
    return Outcome(how, checks, results)


def run_tables(table, faults, **options):
    """run_table for each fault of faults, side by side, since each mostly waits for the
    stand-in: a dict of the Outcomes by fault."""
    assert table != "readme-install", "its install reads the fault from this environment"
    with concurrent.futures.ThreadPoolExecutor(len(faults)) as pool:
        runs = {fault: pool.submit(run_table, table, fault, **options) for fault in faults}
    return {fault: run.result() for fault, run in runs.items()}


def assert_failures(test, table, cases, **options):
    """Runs the table once for each fault of cases, a list of (fault, the failures expected as
    Outcome.failures gives them), side by side (run_tables), and asserts on each as a subtest
    of test."""
    outcomes = run_tables(table, [fault for fault, _ in cases], **options)
    for fault, failures in cases:
        with test.subTest(fault):
            test.assertEqual(outcomes[fault].failures(), failures)


def every_row(rows, problems):
    """The failures of a table whose rows, 1 to rows, each have the same problems."""
    return [(row, problems) for row in range(1, rows + 1)]


def run_py(*arguments, env=None):
    """run.py run with the arguments: its exit status and what it printed."""
    done = subprocess.run([sys.executable, RUN_PY, *arguments], capture_output=True,
                          env=env or environment(), timeout=300)
    return done.returncode, done.stdout.decode(), done.stderr.decode()


def differs(subject, offset=None):
    return (subject, "differs", offset)


STATUS = differs("status")


class Control(unittest.TestCase):
    """Without a fault the stand-in passes every table of its own (each class's test_passes),
    none of which is left out with the options each needs; run.py's status says whether a check
    failed."""

    def test_none_left_out(self):
        texts, tables = run.tables_of(CASES)
        options = run.arguments([CASES, "--program", STAND_IN, "--manual", MANUAL, "--readme",
                                 README, "--build-dir", BUILD])
        self.assertEqual(run.tables_to_run(options, tables), (list(tables), []))

    def test_passes(self):
        status, out, err = run_py(CASES, "transcript", "--program", STAND_IN)
        self.assertEqual(status, 0, out + err)

    def test_a_fault_fails(self):
        """run.py's status says a check failed: the stand-in's fault, given as launcher words
        that run.py puts before the program."""
        status, out, err = run_py(CASES, "pipe", "--program", STAND_IN, "--launcher=env",
                                  "--launcher=STAND_IN_FAULT=digit")
        self.assertEqual(status, 1, out + err)


class Streams(unittest.TestCase):
    """Each stream of a run with the shell's redirections, and its status, compared whole."""

    def test_passes(self):
        self.assertEqual(run_table("transcript").failures(), [])
        self.assertEqual(run_table("streams").failures(), [])

    def test_a_line_short(self):
        # One empty line before the heading, not two: 113 bytes of 114, parting at byte 1.
        self.assertEqual(run_table("transcript", "heading").failures(),
                         [(1, [differs("stdout", 1)])])

    def test_a_line_where_none_belongs(self):
        self.assertEqual(run_table("streams", "stderr").failures(),
                         [(1, [differs("stderr", 37)]), (2, [differs("stderr", 42)]),
                          (3, [differs("stderr", 0)])])

    def test_status_2_for_1(self):
        # The third row ends 0, which the fault leaves.
        self.assertEqual(run_table("streams", "exit-2").failures(),
                         [(1, [STATUS]), (2, [STATUS])])


class Pipe(unittest.TestCase):
    """Through pipes: the answer to the byte, nothing on standard error, status 0."""

    def test_passes(self):
        self.assertEqual(run_table("pipe").failures(), [])

    def test_faults(self):
        # A digit off and a letter's case make texts as long as the right ones.
        assert_failures(self, "pipe", [
            ("digit", every_row(3, [differs("stdout", 91)])),
            ("case", every_row(3, [differs("stdout", 3)])),
            ("stderr", every_row(3, [differs("stderr", 0)])),
            ("exit-1", every_row(3, [STATUS])),
        ])

    def test_a_program_that_does_not_end(self):
        problems = [("status", "no end", None), STATUS]
        self.assertEqual(run_table("pipe", "hangs", timeout=SHORT).failures(),
                         [(1, problems), (2, problems), (3, problems)])

    def test_args_reach_the_program(self):
        self.assertEqual(run_table("arguments").failures(), [])
        self.assertEqual(run_table("arguments", "arguments").failures(),
                         [(1, [differs("stderr", 0)])])

    def test_windows_expects_cr_lf(self):
        self.assertEqual(run_table("pipe", windows=True).failures(), [])
        problems = [differs("stdout", 0)]
        self.assertEqual(run_table("pipe", windows=True, stand_in_windows=False).failures(),
                         [(1, problems), (2, problems), (3, problems)])

    def test_input_in_pieces(self):
        # A piece [text, times] is the text that many times: "99 1\n", whose sum is 100.
        self.assertEqual(run.data([["9", 2], " 1\n"]), b"99 1\n")

    def test_a_program_that_is_not_there(self):
        texts, tables = run.tables_of(CASES)
        options = run.arguments([CASES, "pipe"])
        program = run.Program([os.path.join(RUNNER, "no-such-program")], cases=texts)
        how = run.Pipe(program, tables["pipe"], options)
        outcome = Outcome(how, how.checks(), [check.problems() for check in how.checks()])
        problems = [("FileNotFoundError", "raised", None)]
        self.assertEqual(outcome.failures(), [(1, problems), (2, problems), (3, problems)])


class Reader(unittest.TestCase):
    """A reader that takes what it is shown, then leaves."""

    def test_passes(self):
        self.assertEqual(run_table("reader").failures(), [])

    def test_faults(self):
        # The second row's reader takes nothing, so a case that only it shows is not there.
        assert_failures(self, "reader", [
            ("case", [(1, [differs("stdout", 3)])]),
            ("stderr", every_row(2, [differs("stderr", 42)])),
            ("exit-2", every_row(2, [STATUS])),
        ])

    def test_takes_all_it_is_shown(self):
        # The last byte comes alone, after a pause: the reader waits for it.
        program = run.Program(["sh", "-c", "printf ab; sleep 0.3; printf c"], timeout=SHORT)
        self.assertEqual(program.read_and_leave(b"", b"", b"abc").stdout, b"abc")

    def test_input_after_the_reader_left(self):
        # The reader takes nothing, so it has left before the program starts; what the program
        # reads then, it shows on standard error.
        program = run.Program(["sh", "-c", 'read x; echo "$x" >&2'], timeout=SHORT)
        ran = program.read_and_leave(b"", b"after\n", b"")
        self.assertEqual((ran.stderr, ran.status), (b"after\n", 0))

    def test_a_write_after_the_reader_left_fails(self):
        # sh, unlike the stand-in (Python), takes SIGPIPE as it comes: a reader that left makes
        # its write fail (EPIPE), rather than end it by the signal. It writes until one fails.
        program = run.Program(["sh", "-c", "echo ok; while echo more; do sleep 0.1; done; exit 1"],
                              timeout=SHORT)
        ran = program.read_and_leave(b"", b"", b"ok\n")
        self.assertEqual((ran.stdout, ran.status), (b"ok\n", 1))


class Cut(unittest.TestCase):
    """Standard output a file of every size from 0 to the whole, 114 bytes: 115 checks."""

    def failed_sizes(self, outcome):
        self.assertEqual(outcome.tally.checks, 115)
        sizes = []
        for check, problems in zip(outcome.checks, outcome.results):
            if problems:
                sizes.append(check.arguments[-1])
        return sizes

    def test_passes(self):
        self.assertEqual(self.failed_sizes(run_table("cut")), [])

    def test_faults(self):
        # The digit is the 92nd byte: every file that holds it.
        cases = [
            ("digit", list(range(92, 115)), [differs("stdout", 91)]),
            ("stderr", list(range(0, 115)), [differs("stderr", 0)]),  # the whole: none expected
            ("exit-2", list(range(0, 114)), [STATUS]),
        ]
        outcomes = run_tables("cut", [fault for fault, _, _ in cases])
        for fault, sizes, problems in cases:
            with self.subTest(fault):
                outcome = outcomes[fault]
                self.assertEqual(self.failed_sizes(outcome), sizes)
                self.assertEqual(outcome.failures()[-1], (1, problems))

    def test_every_size(self):
        # The unflushed last byte fails at 113 bytes alone: a runner that tried every 8th size
        # would miss it.
        outcome = run_table("cut", "unflushed")
        self.assertEqual(self.failed_sizes(outcome), [113])
        self.assertEqual(outcome.failures(), [(1, [differs("stderr", 0), STATUS])])

    def test_a_write_past_the_file_fails(self):
        # sh, unlike the stand-in (Python), takes SIGXFSZ as it comes: a write past the file's
        # size fails (EFBIG), rather than end it by the signal.
        ran = run.Program(["sh", "-c", "printf 12345"], timeout=SHORT).run(limit=2)
        self.assertEqual((ran.stdout, ran.status), (b"12", 1))


class Dialogue(unittest.TestCase):
    """A live dialogue through pipes, standard error with standard output: what it writes."""

    def test_passes(self):
        self.assertEqual(run_table("dialogue").failures(), [])

    def test_what_it_writes(self):
        assert_failures(self, "dialogue", [
            ("digit", every_row(2, [differs("stdout", 91)])),
            # standard error comes after the answer
            ("stderr", every_row(2, [differs("stdout", 114)])),
            ("exit-1", every_row(2, [STATUS])),
        ])


class DialogueTiming(unittest.TestCase):
    """A live dialogue's timing: it waits before each typing, answers with its input still open,
    and ends at once after its answer."""

    def test_waits_and_has_not_ended(self):
        # It ends where it should wait for the first number: the first row sees it end.
        self.assertEqual(run_table("dialogue", "no-read").failures()[0],
                         (1, [("stdout", "no wait", None), differs("stdout", 60)]))

    def test_faults(self):
        assert_failures(self, "dialogue", [
            # The second row types everything at once, and so cannot tell.
            ("early-prompt", [(1, [("stdout", "no wait", None), differs("stdout", 77), STATUS])]),
            ("reads-to-end", every_row(2, [("stdout", "silent", None), differs("stdout", 77),
                                           STATUS])),
            ("lingers", every_row(2, [("status", "no end", None), STATUS])),
        ], timeout=SHORT)


class Terminal(unittest.TestCase):
    """At a pseudo-terminal, which echoes what is typed."""

    def test_passes(self):
        self.assertEqual(run_table("terminal").failures(), [])

    def test_faults(self):
        assert_failures(self, "terminal", [
            ("digit", [(1, [differs("stdout", 100)]), (2, [differs("stdout", 94)])]),
            ("stderr", [(1, [differs("stdout", 126)]), (2, [differs("stdout", 120)])]),
            ("exit-1", every_row(2, [STATUS])),
        ])

    def test_signals_as_at_a_users_terminal(self):
        # A program at a terminal meets SIGPIPE as a user's shell leaves it, not ignored as in
        # the runner's own process.
        program = run.Program(["sh", "-c", "kill -PIPE $$"], timeout=SHORT)
        self.assertEqual(program.converse([b""], terminal=True).status, -signal.SIGPIPE)


class Locale(unittest.TestCase):
    """Under each of a table's locales, which a control shows in effect first."""

    def test_passes(self):
        outcome = run_table("locale")
        self.assertEqual(outcome.failures(), [])
        self.assertEqual(outcome.tally.checks, 4)  # a control and the row, in each of two

    def test_visible_in_both_locales(self):
        outcome = run_table("locale", "locale")
        self.assertEqual(outcome.failures(), [(1, [differs("stdout", 92)]),
                                              (1, [differs("stdout", 92)])])

    def test_a_locale_not_in_effect(self):
        # xx_YY has no source, so it is not made; the row would pass in the classic locale.
        self.assertEqual(run_table("unmade-locale", cases=WRONG).failures(),
                         [(None, [differs("stdout", 0)])])

    def test_no_locale(self):
        outcome = run_table("no-locales", cases=WRONG)
        self.assertEqual(outcome.tally.unrun, [1])
        self.assertTrue(outcome.tally.table_failed())

    def test_none_of_the_users_settings(self):
        user = {"LANG": "de_DE.UTF-8", "LANGUAGE": "de", "LC_ALL": "de_DE.UTF-8",
                "LC_NUMERIC": "de_DE.UTF-8", "MANWIDTH": "40", "MANPAGER": "less"}
        with mock.patch.dict(os.environ, user):
            env = run.environment({"LC_ALL": "C.UTF-8"})
        self.assertEqual({key: env.get(key) for key in user},
                         {**dict.fromkeys(user), "LC_ALL": "C.UTF-8"})

    def test_the_control_is_bytes_as_rows_are(self):
        # The control's text, as a row's, is a byte a character: "\u00e9" is the byte 0xe9,
        # which locale-control.py under a UTF-8 locale never writes alone.
        program = run.Program([sys.executable, "-c", "print('1.234,5')"])
        control = run.Locale(program, {"locales": [], "rows": []}, None)
        with mock.patch.object(run, "Program", return_value=program):
            self.assertEqual(control.control({}, "1.234,5"), [])
            self.assertEqual([shown(problem) for problem in control.control({}, "1.234,5\u00e9")],
                             [differs("stdout", 7)])


class Manual(unittest.TestCase):
    """A manual as its user reads it: its table of inputs and its examples, run."""

    def test_passes(self):
        self.assertEqual(run_table("manual").failures(), [])

    def test_every_row_and_example(self):
        # Rows 1 to 3 are the table of inputs, 4 the session, 5 the pipe.
        self.assertEqual(run_table("manual", "digit").failures(),
                         [(1, [differs("stdout", 91)]), (2, [differs("stdout", 91)]),
                          (3, [differs("stdout", 91)]), (4, [differs("stdout", 100)]),
                          (5, [differs("stdout", 91)])])

    def test_windows(self):
        """The text file a Windows user reads, CR LF, and its session at cmd's prompt, which is
        typed through a pipe and each typed line put back after its prompt."""
        manual = fixture("stand-in.txt")
        self.assertEqual(run_table("manual", windows=True, manual=manual).failures(), [])
        # Rows 1 and 2 are the table of inputs, 3 the session.
        self.assertEqual(run_table("manual", "digit", windows=True, manual=manual).failures(),
                         [(1, [differs("stdout", 94)]), (2, [differs("stdout", 94)]),
                          (3, [differs("stdout", 100)])])

    def test_windows_command_line_in_the_zips_folder(self):
        # An emulator that lists bin where it runs instead of running cmd: the program's own.
        emulator = ["sh", "-c", "ls bin", "emulator"]
        program = run.Program(emulator + [STAND_IN], emulator, windows=True, timeout=SHORT)
        ran = run.shell(program, "echo 4 5 | bin\\stand-in")
        self.assertEqual((ran.stdout, ran.status), (b"stand-in.py\n", 0))


class ManualForm(unittest.TestCase):
    """Manuals wrong in their form (runner/*.1): man warns of them, or they hold no table of
    inputs, no row in it, no example, or rows and examples of the wrong form."""

    def test_each_mistake(self):
        cases = [
            ("warns.1", [(None, [("the manual", "man warned", None)])]),
            ("bare.1", [(None, [("the manual", "no table of inputs", None)]),
                        (None, [("the manual", "no examples", None)])]),
            ("no-inputs.1", [(None, [("the manual", "no inputs", None)])]),
            ("malformed.1", [(1, [("the manual", "columns", None)]),
                             (2, [("the example", "not typed", None)]),
                             (3, [("the example", "no prompt", None), differs("stdout", 114)])]),
        ]
        with concurrent.futures.ThreadPoolExecutor(len(cases)) as pool:
            outcomes = {manual: pool.submit(run_table, "manual", manual=fixture(manual))
                        for manual, _ in cases}
        for manual, failures in cases:
            with self.subTest(manual):
                self.assertEqual(outcomes[manual].result().failures(), failures)

    def test_other_headings(self):
        self.assertEqual(run_table("other-headings", cases=WRONG).failures(),
                         [(None, [("the manual", "no table of inputs", None)])])

    def test_windows_without_cmds_empty_line(self):
        manual = fixture("no-empty-line.txt")
        self.assertEqual(run_table("manual", windows=True, manual=manual).failures(),
                         [(3, [("the example", "no empty line", None), differs("stdout", 124)])])


class Readme(unittest.TestCase):
    """README's sessions and command lines, run as they stand; every other block named."""

    def test_passes(self):
        outcome = run_table("readme")
        self.assertEqual(outcome.failures(), [])
        left_alone = [check for check in outcome.checks if check.row is None]
        self.assertEqual(len(left_alone), 4)

    def test_session_and_pipe(self):
        self.assertEqual(run_table("readme", "digit").failures(),
                         [(1, [differs("stdout", 100)]), (2, [differs("stdout", 91)])])

    def test_a_session_it_would_not_run(self):
        self.assertEqual(run_table("readme", readme=fixture("readme-console.md")).failures(),
                         [(None, [("README", "unread block", None)])])

    def test_a_session_without_a_prompt(self):
        outcome = run_table("readme", readme=fixture("readme-no-prompt.md"), timeout=SHORT)
        self.assertEqual(outcome.failures(), [(1, [("the example", "no prompt", None)])])


class ReadmeInstall(unittest.TestCase):
    """README's install, twice, then its removal, into a home that holds other files."""

    def test_passes(self):
        self.assertEqual(run_table("readme-install").failures(), [])

    def test_faults(self):
        cases = [
            ("unstripped", [(".local/bin/stand-in", "not stripped", None)]),
            ("clobbers", [(".local/bin/mine", "gone", None), differs("the files left")]),
            ("unlisted", [differs("the files left")]),
            ("fresh-only", [differs("the files left")]),  # only a second install shows it
        ]
        for fault, problems in cases:
            with self.subTest(fault):
                self.assertEqual(run_table("readme-install", fault).failures(), [(1, problems)])

    def test_no_install_line(self):
        outcome = run_table("readme-install", readme=os.devnull)
        self.assertEqual(outcome.failures(), [(None, [("README", "no install", None)])])
        self.assertEqual(outcome.tally.unrun, [1])

    def test_two_install_lines(self):
        with open(README, encoding="utf-8") as f:
            text = f.read()
        line = "cmake --install build/default --prefix ~/.local --strip\n"
        with tempfile.NamedTemporaryFile("w", suffix=".md") as readme:
            readme.write(text.replace(line, line + line))
            readme.flush()
            outcome = run_table("readme-install", readme=readme.name)
        self.assertEqual(outcome.failures(), [(None, [("README", "no install", None)])])


class Retry(unittest.TestCase):
    """The retry rule under an emulator, each row a way of running and a program that counts its
    runs (runner/retry.toml): a row fails where the rule retries what it must not, or not what
    it must."""

    def test_retry_table(self):
        texts, tables = run.tables_of(fixture("retry.toml"))
        options = run.arguments([fixture("retry.toml"), "--timeout", str(SHORT)])
        how = run.Retry(None, tables["retry"], options)
        with contextlib.redirect_stderr(io.StringIO()):  # each retry is said there
            checks = how.checks()
            with concurrent.futures.ThreadPoolExecutor(8) as pool:
                outcome = Outcome(how, checks, list(pool.map(problems_of, checks)))
        self.assertEqual(outcome.failures(), [])
        self.assertEqual(outcome.tally.unrun, [])

    def test_a_row_that_says_otherwise(self):
        options = run.arguments([fixture("retry.toml"), "--timeout", str(SHORT)])
        how = run.Retry(None, {"rows": [["pipes", "echo ok", 2, False, "runs once"],
                                        ["pipes", "echo ok", 1, True, "passes"]]}, options)
        checks = how.checks()
        outcome = Outcome(how, checks, [check.problems() for check in checks])
        self.assertEqual(outcome.failures(), [(1, [differs("runs")]),
                                              (2, [differs("its check fails")])])

    def test_no_retry_without_an_emulator(self):
        with tempfile.TemporaryDirectory() as folder:
            counted = os.path.join(folder, "runs")
            run.Program(["sh", "-c", 'echo run >> "$0"', counted], timeout=SHORT).run()
            with open(counted) as f:
                self.assertEqual(len(f.readlines()), 1)


class Tables(unittest.TestCase):
    """A table that checks less than it says fails, whatever the program."""

    def test_no_row(self):
        outcome = run_table("no-rows", cases=WRONG)
        self.assertEqual(outcome.tally.rows, 0)
        self.assertTrue(outcome.tally.table_failed())

    def test_a_failed_check(self):
        outcome = run_table("pipe", "digit")
        self.assertEqual(outcome.tally.failed, 3)
        self.assertTrue(outcome.tally.table_failed())
        self.assertFalse(run_table("pipe").tally.table_failed())


class CaseFile(unittest.TestCase):
    """A case file with a mistake in each table and text (runner/not-taken.toml): every
    one said at once, before anything runs."""

    def test_every_mistake(self):
        _, _, problems = run.case_problems(fixture("not-taken.toml"))
        self.assertEqual(sorted((problem.subject, problem.kind) for problem in problems), sorted([
            ("heding", "unknown text"),
            ("unknown-key", "unknown key"),
            ("missing-key", "missing key"),
            ("columns", "columns"),
            ("more-columns", "columns"),
            ("manual-rows", "unknown key"),
            ("readme-rows", "unknown key"),
            ("comma", "field"),
            ("brace", "field"),
            ("string-row", "columns"),
            ("string-rows", "rows"),
            ("number-template", "template"),
            ("fields", "template"),
            ("unknown-text", "template"),
            ("no-how", "no how"),
            ("unknown-how", "unknown how"),
            ("a name", "name"),
        ]))

    def test_the_cases_of_the_runner_are_taken(self):
        for name in ("stand-in.toml", "wrong.toml", "retry.toml"):
            with self.subTest(name):
                self.assertEqual(run.case_problems(fixture(name))[2], [])

    def test_unreadable(self):
        path = fixture("no-such.toml")
        self.assertEqual([shown(problem) for problem in run.case_problems(path)[2]],
                         [(path, "unreadable", None)])
        status, out, err = run_py(path, "--list")
        self.assertEqual(status, 2, out + err)

    def test_stops_at_once_status_2(self):
        for arguments in ([fixture("not-taken.toml"), "--list"],
                          [fixture("not-taken.toml"), "--program", STAND_IN]):
            with self.subTest(arguments[-1]):
                status, out, err = run_py(*arguments)
                self.assertEqual(status, 2, out + err)
                self.assertEqual(out, "")


class Listing(unittest.TestCase):
    """What --list gives configure: every table, and for a Windows program, which cannot run."""

    def test_list(self):
        status, out, err = run_py(CASES, "--list")
        self.assertEqual(status, 0, err)
        self.assertEqual(out.split("\n"), [
            "transcript", "streams", "arguments", "pipe", "reader", "cut", "dialogue",
            "terminal", "locale", "manual", "readme", "readme-install", ""])

    def test_list_windows(self):
        status, out, err = run_py(CASES, "--list", "--windows")
        self.assertEqual(status, 0, err)
        cannot = [line.split()[0] for line in out.split("\n") if " " in line]
        self.assertEqual(cannot, ["terminal", "readme", "readme-install"])

    def test_left_out_without_what_a_how_needs(self):
        texts, tables = run.tables_of(CASES)
        options = run.arguments([CASES, "--program", STAND_IN, "--manual", MANUAL])
        names, left_out = run.tables_to_run(options, tables)
        self.assertNotIn("readme", names)
        self.assertNotIn("readme-install", names)
        self.assertIn("manual", names)
        self.assertEqual(len(left_out), 2)

    def test_a_table_named_that_cannot_run(self):
        status, out, err = run_py(CASES, "readme", "--program", STAND_IN)
        self.assertEqual(status, 2, out + err)
        status, out, err = run_py(CASES, "terminal", "--program", STAND_IN, "--windows")
        self.assertEqual(status, 2, out + err)

    def test_left_out_for_windows(self):
        texts, tables = run.tables_of(CASES)
        options = run.arguments([CASES, "--program", STAND_IN, "--manual", MANUAL, "--readme",
                                 README, "--build-dir", BUILD, "--windows"])
        names, left_out = run.tables_to_run(options, tables)
        self.assertEqual([line.split(":")[0] for line in left_out],
                         ["terminal", "readme", "readme-install"])

    def test_a_table_it_does_not_have(self):
        status, out, err = run_py(CASES, "no-such-table", "--program", STAND_IN)
        self.assertEqual(status, 2, out + err)

    def test_no_table_that_runs(self):
        # Every table of the stand-in's needs --program.
        status, out, err = run_py(CASES)
        self.assertEqual(status, 2, out + err)


class Launcher(unittest.TestCase):
    """The launcher's control (a program that reads a value it never set) must fail under the
    launcher and pass without it, so that a launcher not in effect shows; and a test preset that
    asks for a launcher gets one."""

    def options(self, *launcher):
        return run.arguments([CASES, "--launcher-control", CONTROL, "--timeout", str(SHORT),
                              *[f"--launcher={word}" for word in launcher]])

    def test_in_effect(self):
        self.assertEqual(run.launcher_control(self.options("env", "STAND_IN_LAUNCHED=1")), [])

    def test_a_launcher_that_finds_nothing(self):
        problems = run.launcher_control(self.options("env"))
        self.assertEqual([shown(problem) for problem in problems],
                         [("status", "launcher found nothing", None)])

    def test_a_control_that_fails_alone(self):
        options = run.arguments([CASES, "--launcher-control", shutil.which("false"), "--timeout",
                                 str(SHORT), "--launcher=env", "--launcher=STAND_IN_LAUNCHED=1"])
        self.assertEqual([shown(problem) for problem in run.launcher_control(options)],
                         [differs("status without the launcher")])

    def test_a_control_that_does_not_end_under_the_launcher(self):
        problems = run.launcher_control(self.options("sh", "-c", "exec sleep 10"))
        self.assertEqual([shown(problem) for problem in problems],
                         [("status", "launcher found nothing", None)])

    def test_before_every_table(self):
        arguments = [CASES, "pipe", "--program", STAND_IN, "--launcher-control", CONTROL]
        status, out, err = run_py(*arguments, "--launcher=env", "--launcher=STAND_IN_LAUNCHED=1")
        self.assertEqual(status, 0, out + err)
        status, out, err = run_py(*arguments, "--launcher=env")
        self.assertEqual(status, 1, out + err)

    def test_asked_for(self):
        env = environment()
        env[run.LAUNCHER_REQUIRED] = "env"
        arguments = [CASES, "pipe", "--program", STAND_IN]
        status, out, err = run_py(*arguments, env=env)
        self.assertEqual(status, 2, out + err)
        # The launcher without its control, and the control with another launcher.
        status, out, err = run_py(*arguments, "--launcher=env", "--launcher=STAND_IN_LAUNCHED=1",
                                  env=env)
        self.assertEqual(status, 2, out + err)
        status, out, err = run_py(*arguments, "--launcher=nice", "--launcher-control", CONTROL,
                                  env=env)
        self.assertEqual(status, 2, out + err)
        status, out, err = run_py(*arguments, "--launcher=env", "--launcher=STAND_IN_LAUNCHED=1",
                                  "--launcher-control", CONTROL, env=env)
        self.assertEqual(status, 0, out + err)


class Guide(unittest.TestCase):
    """The guide's table of hows is run.py's (run.py --hows)."""

    def test_contributing_holds_it(self):
        self.assertEqual(run.check_guide(CONTRIBUTING), [])
        status, out, err = run_py("--hows", "--check-guide", CONTRIBUTING)
        self.assertEqual(status, 0, out + err)

    def test_a_guide_that_parts(self):
        problems = run.check_guide(fixture("guide.md"))
        self.assertEqual([problem.kind for problem in problems], ["differs"])
        status, out, err = run_py("--hows", "--check-guide", fixture("guide.md"))
        self.assertEqual(status, 1, out + err)

    def test_a_line_after_the_table(self):
        with tempfile.NamedTemporaryFile("w", suffix=".md") as guide:
            guide.write("\n".join(run.hows_table() + ["A line right after it.", ""]))
            guide.flush()
            self.assertEqual([problem.kind for problem in run.check_guide(guide.name)],
                             ["differs"])

    def test_no_table(self):
        problems = run.check_guide(README)
        self.assertEqual([problem.kind for problem in problems], ["no table"])


class Report(unittest.TestCase):
    """What a maintainer reads of a table: CONTRIBUTING's example, as report prints it, for a
    table of circle's whose first row expects the area 3.1416 where circle prints 3.14159."""

    EXPECTED = (b"\n\n Find the area and circumference of any circle :\n"
                b" Input the radius(1/2 of diameter) of a circle :  The area of the circle is :"
                b" 3.1416\n The circumference of the circle is : 6.28318\n\n")

    def example(self):
        """The lines of CONTRIBUTING's code block that begins with the failure's line."""
        with open(CONTRIBUTING, encoding="utf-8") as f:
            blocks = run.fenced_blocks(f.read())
        for block in blocks:
            if block.lines and block.lines[0] == "FAIL numbers row 1: one":
                return block.lines
        self.fail("CONTRIBUTING.md has no block that begins 'FAIL numbers row 1: one'")

    def test_the_example(self):
        actual = self.EXPECTED.replace(b"3.1416", b"3.14159")
        how = run.Pipe(None, {"rows": [[], [], []]}, None)
        checks = [run.Check(0, "one", None), run.Check(1, "zero", None),
                  run.Check(2, "five", None)]
        results = [run.compare("stdout", self.EXPECTED, actual), [], []]
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed):
            failed = run.report("numbers", how, checks, results)
        self.assertTrue(failed)
        self.assertEqual(printed.getvalue().split("\n")[:-1], self.example())


def case_classes():
    """The names of the module's TestCase classes, in the order they stand: CMake registers one
    test of each (python3 tests/test_run.py --classes)."""
    names = []
    for name, value in globals().items():
        if isinstance(value, type) and issubclass(value, unittest.TestCase):
            names.append(name)
    return names


if __name__ == "__main__":
    if sys.argv[1:] == ["--classes"]:
        print("\n".join(case_classes()))
    else:
        unittest.main()
