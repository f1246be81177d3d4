#!/usr/bin/env python3
"""run.py CASES TABLE... [--program PATH] [--emulator WORD]... [--launcher WORD]... [--windows]
          [--manual PAGE] [--readme README] [--build-dir DIR] [--config CONFIG] [--jobs N]

Runs the tables of cases (circle.toml says how they read), each in the way its "how" names (HOW
below), and checks every row. --emulator words go before the program (wine, qemu), and bring
the retry rule; --launcher words go after them (valgrind, a stand-in), without it; --windows
expects what a Windows program writes (CR LF) and cmd shows. A failure names the row, the
stream, what was expected and what came; a table fails when it holds no row, or one not run.
"""

import argparse
import concurrent.futures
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
import threading
import tomllib

import pexpect.popen_spawn

TIMEOUT = 60  # generous: a loaded machine or a cold emulator may take seconds to start a process
QUIET = 0.5  # how long a program that waits for input must stay quiet
# A process that is starting holds a copy of every descriptor of this one, a reader's pipe too,
# until it has started: every process here starts, and a reader leaves, under this lock.
STARTING = threading.Lock()
# how(program, table, options) gives the number of rows the table holds and its checks, each
# (the row it runs, a label, a function that gives its problems).
HOW = {}


def data(value):
    """The bytes of a case's string (a character a byte), or of a list of pieces."""
    if isinstance(value, str):
        return value.encode("latin-1")
    return b"".join(data(piece) if isinstance(piece, str) else data(piece[0]) * piece[1]
                    for piece in value)


def compare(got, expected):
    """The problems of a run, (stdout, stderr, status), that is not the one expected."""
    return [f"{stream}: expected {want!r}, got {have!r}"
            for stream, have, want in zip(("stdout", "stderr", "status"), got, expected)
            if have != want]


class Program:
    def __init__(self, command, emulated=False, windows=False, cases={}):
        self.command, self.emulated, self.windows = command, emulated, windows
        self.name = os.path.splitext(os.path.basename(command[-1]))[0]
        self.newline = "\r\n" if windows else "\n"
        self.prompts = cases.get("prompts", [])
        self.texts = {key: cases.get(key, "") for key in ("heading", "results", "read", "write")}
        self.texts.update((f"prompt{n}", prompt) for n, prompt in enumerate(self.prompts, 1))
        self.texts["asked"] = self.texts["heading"] + "".join(self.prompts)

    def text(self, template, newline=None):
        """The bytes written for a template (or a list of its lines), its {NAME} and
        {results:FIRST,SECOND} expanded from the case file's texts, each "\\n" the platform's."""
        if not isinstance(template, str):
            template = "".join(f"{line}\n" for line in template)
        text = re.sub(r"\{(\w+)(?::([^{}]*))?\}", lambda m: self.texts[m[1]].format(
            *(m[2] or "").split(",")), template)
        return data(text.replace("\n", newline or self.newline))

    def run(self, stdin=b"", how="", args=(), limit=None, **popen):
        """Runs the program to its end, its streams as the shell's redirections how leave them,
        or its standard output a file that takes limit bytes; (stdout, stderr, status)."""
        command = ["sh", "-c", f'exec "$@" {how}', "sh"] * bool(how) + self.command + list(args)

        def cap():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        def once():
            with tempfile.TemporaryFile() as file:  # a file of its own for each run
                with STARTING:
                    process = subprocess.Popen(
                        command, stdin=subprocess.PIPE, stderr=subprocess.PIPE,
                        stdout=subprocess.PIPE if limit is None else file,
                        preexec_fn=cap if limit is not None else None, **popen)
                try:
                    stdout, stderr = process.communicate(stdin, timeout=TIMEOUT)
                except subprocess.TimeoutExpired:
                    process.kill()
                    if not self.emulated or any(process.communicate()):
                        raise
                    return b"", b"", None
                file.seek(0)
                return stdout if limit is None else file.read(), stderr, process.returncode

        return self.retried(once)

    def retried(self, once, gave_nothing=lambda got: not any(got[:2]) and (got[2] or 0) >= 0):
        """once's result, or a second one where the first shows a start the emulator failed, as it
        now and then does under load: no output at all, and no status of the program's own (a
        hang, or the emulator's exit). A death by signal is the program's answer."""
        result = once()
        if self.emulated and gave_nothing(result):
            print(f"run.py: {shlex.join(self.command)} gave nothing under the emulator; running "
                  "it once more", file=sys.stderr, flush=True)
            result = once()
        return result


def rows(table, check, label=lambda row: row[-1]):
    """The checks of a table whose rows give one each, check(row) its problems."""
    return len(table["rows"]), [(n, label(row), lambda row=row: check(row))
                                for n, row in enumerate(table["rows"])]


def answers(program, table, env=None):
    """Rows [input, first result, second result, name] through a pipe: {asked}{results}."""
    return rows(table, lambda row: compare(
        program.run(data(row[0]), args=table.get("args", ()), env=env),
        (program.text(f"{{asked}}{{results:{row[1]},{row[2]}}}"), b"", 0)))


# Rows [redirections, input, stdout, stderr, status].
HOW["streams"] = lambda program, table, options: rows(table, lambda row: compare(
    program.run(data(row[1]), how=row[0]), (program.text(row[2]), program.text(row[3]), row[4])),
    label=lambda row: row[0] or "a pipe")


def reader(program, table, options):
    """Rows [input before, input after, what the reader takes, stderr, status, name]."""

    def run(before, after, taken):
        read_end, write_end = os.pipe()
        if not taken:
            os.close(read_end)
        with STARTING:
            process = subprocess.Popen(program.command, stdin=subprocess.PIPE, stdout=write_end,
                                       stderr=subprocess.PIPE, preexec_fn=lambda: signal.signal(
                                           signal.SIGPIPE, signal.SIG_IGN))
        os.close(write_end)
        process.stdin.write(before)
        process.stdin.flush()
        got = b""
        while len(got) < len(taken) and select.select([read_end], [], [], TIMEOUT)[0] and (
                chunk := os.read(read_end, len(taken) - len(got))):
            got += chunk
        if taken:
            with STARTING:
                os.close(read_end)
        try:
            return got, process.communicate(after, timeout=TIMEOUT)[1], process.returncode
        finally:
            process.kill()

    return rows(table, lambda row: compare(
        program.retried(lambda: run(data(row[0]), data(row[1]), program.text(row[2]))),
        (program.text(row[2]), program.text(row[3]), row[4])))


def cut(program, table, options):
    """Rows [input, the whole stdout]: standard output a file that takes N bytes, for every N."""
    checks = []
    for n, (stdin, whole) in enumerate(table["rows"]):
        whole = program.text(whole)
        checks += [(n, f"{stdin!r}, a file of {limit} bytes", lambda stdin=stdin, limit=limit,
                    whole=whole: compare(program.run(data(stdin), limit=limit), (
                        whole[:limit], program.text("{write}" * (limit < len(whole))),
                        int(limit < len(whole))))) for limit in range(len(whole) + 1)]
    return len(table["rows"]), checks


def converse(program, steps, terminal):
    """(what it wrote, the problems) of a dialogue whose steps alternate what the program writes
    and what is typed: it waits for each typing, and exits 0 with its input still open."""
    with STARTING:  # both return once the program has started; pipes take stderr with stdout
        child = (pexpect.spawn(shlex.join(program.command), timeout=TIMEOUT) if terminal else
                 pexpect.popen_spawn.PopenSpawn(program.command, timeout=TIMEOUT))
    seen = b""
    try:
        for n, step in enumerate(steps):
            if n % 2 == 0:
                expected = program.text(step, "\r\n" if terminal else None)
                if expected and (child.expect_exact([expected, pexpect.EOF, pexpect.TIMEOUT])
                                 or child.before):
                    got = seen + child.before
                    return got, [f"output: expected {seen + expected!r}, got {got!r}"]
                seen += expected
                continue
            ended = seen and child.expect([pexpect.TIMEOUT, pexpect.EOF], timeout=QUIET)
            if ended or seen and child.before:
                return seen, [f"after {seen!r}, where it should wait for {step!r}, it wrote "
                              f"{child.before!r}{' and ended' if ended else ''}"]
            child.send(data(step))
        if child.expect([pexpect.EOF, pexpect.TIMEOUT]) or child.before:
            return seen, [f"after {seen!r} it wrote {child.before!r} and did not end at once"]
        status = child.wait()
        return seen, [] if status == 0 else [f"status: expected 0, got {status}"]
    finally:
        if terminal:
            child.close(force=True)
        elif child.proc.poll() is None:
            child.kill(signal.SIGKILL)


def live(program, steps, terminal):
    return program.retried(lambda: converse(program, steps, terminal),
                           lambda result: not result[0] and result[1])[1]


# Rows [[output, typed, output...], name]: through pipes, or at a pseudo-terminal, which echoes
# what is typed and shows each "\n" as CR LF.
for how in ("dialogue", "terminal"):
    HOW[how] = lambda program, table, options, terminal=how == "terminal": rows(
        table, lambda row: live(program, row[0], terminal))


def locale(program, table, options):
    """Rows as a pipe's, under each of the table's locales [ASSIGNMENT, control], made here from
    Debian's locale sources: the control first shows what the locale makes of 1234.5."""
    control = ("import locale\ntry: locale.setlocale(locale.LC_ALL, '')\n"
               "except locale.Error: print('no such locale')\n"
               "else: print(locale.format_string('%.1f', 1234.5, grouping=True))")
    making, checks = [], []
    for assignment, shown in table["locales"]:
        variable, _, name = assignment.partition("=")
        env = {key: value for key, value in os.environ.items() if not key.startswith("LC_") and
               key not in ("LANG", "LANGUAGE")} | {variable: name, "LOCPATH": options.scratch}
        making.append(subprocess.Popen(["localedef", "-i", name.partition(".")[0], "-f",
                                        name.partition(".")[2], f"{options.scratch}/{name}"],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        checks.append((None, f"{assignment}: the control", lambda env=env, shown=shown: compare(
            Program([sys.executable, "-c", control]).run(env=env)[:1], (f"{shown}\n".encode(),))))
        checks += [(n, f"{assignment}: {label}", check)
                   for n, label, check in answers(program, table, env)[1]]
    for process in making:
        process.wait()
    return len(table["rows"]), checks


def examples(program, blocks, prompt):
    """Examples, each the lines from the typed command to the next prompt: those with a pipe at
    the platform's shell (cmd in a folder laid out as the zip), the sessions (the program alone)
    at a terminal, what follows each prompt typed. A Windows console echoes what is typed, and
    cmd writes an empty line before its next prompt."""
    checks = []
    for n, lines in blocks:
        command = re.sub(f"^{prompt}", "", lines[0])
        shown = "".join(f"{line}\n" for line in lines[1:-1])
        if program.windows and not shown.endswith("\n\n"):
            checks.append((n, command, lambda: ["no empty line from cmd before its prompt"]))
        shown = shown[:-1] if program.windows else shown
        checks.append((n, command, lambda command=command, shown=shown: compare(
            shell(program, command), (shown.replace("\n", program.newline).encode(), b"", 0))
            if "|" in command else session(program, shown)))
    return checks


def shell(program, command):
    if not program.windows:
        return Program(["sh", "-c", re.sub(rf"\b{program.name}\b", shlex.join(program.command),
                                           command)], program.emulated).run()
    with tempfile.TemporaryDirectory() as folder:
        os.mkdir(os.path.join(folder, "bin"))
        shutil.copy(program.command[-1], os.path.join(folder, "bin"))
        return Program(program.command[:-1] + ["cmd", "/c", command], True).run(cwd=folder)


def session(program, shown):
    steps, rest = [], shown
    for prompt in program.prompts:
        before, found, after = rest.partition(prompt)
        typed, _, rest = after.partition("\n")
        if not found:
            return [f"no prompt {prompt!r} in the session"]
        steps += [before + prompt, typed + "\n"]
        rest = f"{typed}\n{rest}"
    if not program.windows:
        return live(program, steps + [rest], terminal=True)
    screen = program.run("".join(steps[1::2]).encode())[0]
    for prompt, typed in zip(program.prompts, steps[1::2]):
        screen = screen.replace(program.text(prompt), program.text(prompt + typed), 1)
    return compare((screen,), (program.text(shown),))


def manual(program, table, options):
    """The man page's source as the build configured it for the platform: every row of its
    table of inputs, through a pipe, and every example."""
    with open(options.manual, encoding="ascii") as f:
        source = re.sub(r"\\[-&e]", lambda m: {"\\-": "-", "\\&": "", "\\e": "\\"}[m[0]], f.read())
    found = re.search(r"^\.TS\n[^\n]*\.\n[^\n]*\n(.*?)^\.TE$", source, re.M | re.S)
    figures = [line.split("\t") for line in (found.group(1).splitlines() if found else [])]
    checks = answers(program, {"rows": [[f"{row[0]}\n", *row[1:], f"the manual's row {row[0]!r}"]
                                        for row in figures]})[1]
    blocks = [example.split("\n") for example in re.findall(r"^\.EX\n(.*?)\n\.EE$", source,
                                                             re.M | re.S)]
    checks += examples(program, enumerate(blocks, len(figures)),
                       r"C:\\[^>]*>" if program.windows else r"\$ ")
    return len(figures) + len(blocks), checks


def readme(program, table, options):
    """README.md's examples that run the program, typed at a Linux shell."""
    with open(options.readme, encoding="utf-8") as f:
        blocks = [block.split("\n") for block in re.findall(
            rf"^```\n(\$ [^\n]*\b{program.name}\b.*?)\n```$", f.read(), re.M | re.S)]
    return len(blocks), examples(program, enumerate(blocks), r"\$ ")


def readme_install(program, table, options):
    """Rows [what the home holds, name]: README.md's install, run twice, and its removal."""
    with open(options.readme, encoding="utf-8") as f:
        text = f.read()
    install = re.findall(r"^cmake --install build/default (.*)$", text, re.M)
    removal = re.findall(r"^(.* < )build/default/install_manifest\.txt( .*)$", text, re.M)
    if len(install) != 1 or len(removal) != 1:
        return 1, [(0, "README.md", lambda: ["no one install line and one removal line"])]
    # The default component's list of its own, which leaves the user's install_manifest.txt.
    manifest = os.path.join(options.build_dir, "install_manifest_Unspecified.txt")

    def check(row):
        with STARTING, tempfile.TemporaryDirectory() as home:  # one at a time: one manifest
            for path, text in row[0]:
                os.makedirs(os.path.join(home, path if text is False else os.path.dirname(path)),
                            exist_ok=True)
                if text is not False:
                    with open(os.path.join(home, path), "w") as f:
                        f.write(text)
            for _ in range(2):
                subprocess.run(["cmake", "--install", options.build_dir, "--config",
                                options.config, "--component", "Unspecified",
                                *shlex.split(install[0].replace("~", home))],
                               check=True, stdout=subprocess.DEVNULL)
            problems = [] if os.path.getsize(f"{home}/.local/bin/{program.name}") < os.path.getsize(
                program.command[-1]) else [f"the installed {program.name} is not stripped"]
            subprocess.run(["sh", "-c", shlex.quote(manifest).join(removal[0])], check=True,
                           cwd=home)
            files = sorted(os.path.relpath(os.path.join(folder, name), home)
                           for folder, _, names in os.walk(home) for name in names)
            return problems + [f"{path} is gone" for path, _ in row[0] if not os.path.exists(
                os.path.join(home, path))] + compare((files,), ([p for p, text in row[0] if text],))

    return rows(table, check)


def retry(program, table, options):
    """Rows [what a program does, how often it runs, name]: the rule of Program.retried."""

    def check(row):
        with tempfile.TemporaryDirectory() as folder:
            Program(["sh", "-c", f'echo run >> "$0"; {row[0]}', f"{folder}/runs"], True).run()
            with open(f"{folder}/runs") as f:
                return compare((len(f.readlines()),), (row[1],))

    return rows(table, check)


HOW.update({"pipe": lambda program, table, options: answers(program, table), "reader": reader,
            "cut": cut, "locale": locale, "manual": manual, "readme": readme,
            "readme-install": readme_install, "retry": retry})


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[1])
    parser.add_argument("cases")
    parser.add_argument("tables", nargs="+")
    for option in ("--program", "--manual", "--readme", "--build-dir", "--config"):
        parser.add_argument(option, default="")
    parser.add_argument("--emulator", action="append", default=[])
    parser.add_argument("--launcher", action="append", default=[])
    parser.add_argument("--windows", action="store_true")
    parser.add_argument("--jobs", type=int, default=4)
    options = parser.parse_args()
    with open(options.cases, "rb") as f:
        cases = tomllib.load(f)
    program = Program(options.emulator + options.launcher + [os.path.abspath(options.program)],
                      bool(options.emulator), options.windows, cases)

    def problems(check):
        try:
            return check()
        except Exception as error:  # a run that timed out, a file that is not there
            return [f"{type(error).__name__}: {error}"]

    with tempfile.TemporaryDirectory() as options.scratch, \
            concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        tables = [(name, *HOW[cases[name]["how"]](program, cases[name], options))
                  for name in options.tables]
        runs = [[pool.submit(problems, check) for _, _, check in checks] for _, _, checks in tables]
        results = [[run.result() for run in table] for table in runs]
    failed = False
    for (name, holds, checks), found in zip(tables, results):
        for (n, label, _), problems in zip(checks, found):
            print(f"{'FAIL' if problems else 'ok'} {name} {'' if n is None else f'row {n + 1}: '}"
                  f"{label}" + "".join(f"\n    {problem}" for problem in problems))
        unrun = [n + 1 for n in range(holds) if n not in {n for n, _, _ in checks}]
        print(f"{name}: {holds} rows, {len(checks)} checks, {sum(map(bool, found))} failed" +
              (f"; FAIL: rows {unrun} did not run" * bool(unrun)) + "; FAIL: no row" * (not holds))
        failed = failed or any(found) or unrun or not holds
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
