"""Installs the build into a temporary prefix and runs the installed circle once
(Install); installs it twice and removes it again with README.md's own commands
(ReadmeInstall).

The install is of the default component, which writes its own list of the
files it installed (install_manifest_Unspecified.txt): the build's
install_manifest.txt stays what the user's own install wrote, so that
removing what it lists still uninstalls their programs.

    test_install.py --cmake CMAKE --build-dir DIR --config CONFIG --program-name circle[.exe]
                    [--emulator CMD]... [--newline lf|crlf] [--man] [CLASS]

--config is the configuration that was built: a multi-config build has one
folder of programs for each.
"""

import argparse
import os
import re
import shlex
import subprocess
import sys
import tempfile
import unittest

import harness


def read_if_there(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


class Install(unittest.TestCase):
    options = None  # set below

    def test_installed_circle_runs(self):
        options = self.options
        manifest = os.path.join(options.build_dir, "install_manifest.txt")
        before = read_if_there(manifest)
        with tempfile.TemporaryDirectory() as prefix:
            subprocess.run([options.cmake, "--install", options.build_dir, "--config",
                            options.config, "--component", "Unspecified", "--prefix", prefix],
                           check=True, stdout=subprocess.DEVNULL)
            self.assertEqual(read_if_there(manifest), before, "the user's install list changed")
            program = harness.program_from(options,
                                           os.path.join(prefix, "bin", options.program_name))
            result = program.run(b"5\n")
            self.assertTrue(result.stdout.endswith(program.text(
                " The area of the circle is : 78.5397\n"
                " The circumference of the circle is : 31.4159\n"
                "\n")), result.stdout)
            self.assertEqual(result.returncode, 0)

            installed = {os.path.relpath(os.path.join(folder, name), prefix)
                         for folder, _, names in os.walk(prefix) for name in names}
            if not options.man:
                # Beside bin\, every document is a .txt with CR LF line ends,
                # which Explorer opens in an editor.
                self.assertEqual(installed, {
                    os.path.join("bin", "circle.exe"), os.path.join("bin", "rectangle.exe"),
                    "README.txt", "LICENSE.txt", "CHANGELOG.txt", "THIRD-PARTY-NOTICES.txt",
                    "circle.txt", "rectangle.txt"})
                for document in sorted(name for name in installed if name.endswith(".txt")):
                    with self.subTest(document), open(os.path.join(prefix, document), "rb") as f:
                        text = f.read()
                    self.assertTrue(text.endswith(b"\r\n"), "no line end at the end")
                    self.assertEqual(text.count(b"\n"), text.count(b"\r\n"), "not CR LF")
            else:
                self.assertEqual(installed, {os.path.join("bin", "circle"),
                                             os.path.join("bin", "rectangle"),
                                             os.path.join("share", "man", "man1", "circle.1"),
                                             os.path.join("share", "man", "man1", "rectangle.1")})


class ReadmeInstall(unittest.TestCase):
    """README.md's install from the build tree, and its removal, on Linux, where its section is."""
    options = None  # set below

    # What the prefix ~/.local holds before the install: (path, a file's
    # content or None for a folder). The removal must leave each, and take
    # every file the installs wrote, the same install run twice.
    BEFORE = [
        ("a prefix with another program's file and an empty folder of its own",
         [(".local/bin/mine", "mine\n"), (".local/share", None)]),
        ("a home with nothing but an empty prefix", [(".local", None)]),
    ]

    def readme_commands(self):
        """README.md's install into ~/.local, and the line that removes it again."""
        readme = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "README.md")
        with open(readme, encoding="utf-8") as f:
            text = f.read()
        install = re.findall(r"^cmake --install build/default .*$", text, re.MULTILINE)
        removal = re.findall(r"^.* < build/default/install_manifest\.txt .*$", text, re.MULTILINE)
        self.assertEqual(len(install), 1, "README.md has no one install command")
        self.assertEqual(len(removal), 1, "README.md has no one removal line")
        return install[0], removal[0]

    def test_readme_install_strips_and_its_removal_takes_every_file_it_wrote(self):
        install, removal = self.readme_commands()
        options = self.options
        # The default component only, with a list of its own (see above).
        removal = removal.replace("build/default/install_manifest.txt", shlex.quote(
            os.path.join(options.build_dir, "install_manifest_Unspecified.txt")))
        for name, before in self.BEFORE:
            with self.subTest(name), tempfile.TemporaryDirectory() as home:
                for path, content in before:
                    path = os.path.join(home, path)
                    if content is None:
                        os.makedirs(path)
                    else:
                        os.makedirs(os.path.dirname(path), exist_ok=True)
                        with open(path, "w") as f:
                            f.write(content)
                arguments = shlex.split(install.replace("~", home))[2:]
                for _ in range(2):
                    subprocess.run([options.cmake, "--install", options.build_dir, "--config",
                                    options.config, "--component", "Unspecified"] + arguments[1:],
                                   check=True, stdout=subprocess.DEVNULL)
                built = os.path.join(options.build_dir, "circle", options.config,
                                     options.program_name)
                if not os.path.exists(built):
                    built = os.path.join(options.build_dir, "circle", options.program_name)
                installed = os.path.join(home, ".local", "bin", options.program_name)
                self.assertLess(os.path.getsize(installed), os.path.getsize(built),
                                "not stripped")

                subprocess.run(["sh", "-c", removal], check=True, cwd=home)
                files = sorted(os.path.relpath(os.path.join(folder, name), home)
                               for folder, _, names in os.walk(home) for name in names)
                self.assertEqual(files, sorted(path for path, content in before if content))
                for path, _ in before:
                    self.assertTrue(os.path.exists(os.path.join(home, path)), path)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--config", required=True)
    parser.add_argument("--program-name", required=True)
    harness.add_platform_arguments(parser)
    parser.add_argument("--man", action="store_true")
    parser.add_argument("suite", nargs="?")
    Install.options = ReadmeInstall.options = parser.parse_args()
    unittest.main(argv=[sys.argv[0]] + ([Install.options.suite] if Install.options.suite else []),
                  verbosity=2)
