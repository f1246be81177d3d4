"""Installs the build into a temporary prefix and runs the installed circle once
(Install); installs and removes it again with README.md's own commands
(ReadmeInstall).

The install is of the default component, which writes its own manifest
(install_manifest_Unspecified.txt): the build's install_manifest.txt stays
what the user's own install wrote, so that removing the files it lists still
uninstalls their programs.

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
            self.assertEqual(read_if_there(manifest), before, "the user's manifest changed")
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
                for document in ("README.md", "LICENSE", "THIRD-PARTY-NOTICES.txt",
                                 "circle.txt", "rectangle.txt"):
                    self.assertIn(document, installed)
            else:
                self.assertEqual(installed, {os.path.join("bin", "circle"),
                                             os.path.join("bin", "rectangle"),
                                             os.path.join("share", "man", "man1", "circle.1"),
                                             os.path.join("share", "man", "man1", "rectangle.1")})


class ReadmeInstall(unittest.TestCase):
    """README.md's install from the build tree, on Linux, where its section is."""
    options = None  # set below

    def test_readme_install_strips_and_its_removal_leaves_nothing(self):
        # README.md's commands, in its section on building from source: the
        # install into ~/.local, and the two lines that remove it again.
        readme = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "README.md")
        with open(readme, encoding="utf-8") as f:
            text = f.read()
        install = re.findall(r"^cmake --install build/default .*$", text, re.MULTILINE)
        removal = re.findall(r"^.*< build/default/install_manifest\.txt.*$", text, re.MULTILINE)
        self.assertEqual(len(install), 1, "README.md has no one install command")
        self.assertEqual(len(removal), 2, "README.md has no two removal lines")
        options = self.options
        with tempfile.TemporaryDirectory() as home:
            prefix = os.path.join(home, ".local")
            # Something of the user's own, which the removal must leave alone.
            os.makedirs(os.path.join(prefix, "bin"))
            with open(os.path.join(prefix, "bin", "mine"), "w") as f:
                f.write("mine\n")
            # The default component only, with a manifest of its own (see above).
            arguments = shlex.split(install[0].replace("~", home))[2:]
            subprocess.run([options.cmake, "--install", options.build_dir, "--config",
                            options.config, "--component", "Unspecified"] + arguments[1:],
                           check=True, stdout=subprocess.DEVNULL)
            built = os.path.join(options.build_dir, "circle", options.config, options.program_name)
            if not os.path.exists(built):
                built = os.path.join(options.build_dir, "circle", options.program_name)
            installed = os.path.join(prefix, "bin", options.program_name)
            self.assertLess(os.path.getsize(installed), os.path.getsize(built), "not stripped")

            manifest = os.path.join(options.build_dir, "install_manifest_Unspecified.txt")
            for line in removal:
                subprocess.run(["sh", "-c", line.replace("build/default/install_manifest.txt",
                                                         shlex.quote(manifest))],
                               check=True, cwd=home)
            left = sorted(os.path.relpath(os.path.join(folder, name), home)
                          for folder, folders, names in os.walk(home)
                          for name in names + [d for d in folders
                                               if not os.listdir(os.path.join(folder, d))])
            self.assertEqual(left, [os.path.join(".local", "bin", "mine")])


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
