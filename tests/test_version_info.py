"""Reads the VERSIONINFO resource back out of each built .exe and checks its strings.

    test_version_info.py --windres WINDRES --version VERSION --copyright TEXT PROGRAM.exe...

VERSION is the project's version and TEXT its copyright line from LICENSE,
the ones the resource must carry.
"""

import argparse
import os
import re
import subprocess
import sys
import unittest

# What each program's Properties must show, beside the version.
EXPECTED = {
    "circle.exe": {
        "FileDescription": "Area and circumference of a circle",
        "InternalName": "circle",
        "OriginalFilename": "circle.exe",
    },
    "rectangle.exe": {
        "FileDescription": "Area and perimeter of a rectangle",
        "InternalName": "rectangle",
        "OriginalFilename": "rectangle.exe",
    },
}


def version_strings(windres, program):
    """The StringFileInfo values of program, as windres decompiles them."""
    source = subprocess.run([windres, "--input", program, "--input-format", "coff",
                             "--output-format", "rc"], check=True, capture_output=True,
                            text=True).stdout
    return dict(re.findall(r'^\s*VALUE "(\w+)", "(.*)"\s*$', source, re.MULTILINE)), source


class VersionInfo(unittest.TestCase):
    options = None  # set below

    def test_strings(self):
        version = self.options.version
        numbers = ", ".join(version.split(".") + ["0"])
        for program in self.options.programs:
            with self.subTest(program):
                strings, source = version_strings(self.options.windres, program)
                expected = dict(EXPECTED[os.path.basename(program)],
                                ProductName="circle-rectangle",
                                LegalCopyright=self.options.copyright,
                                FileVersion=version, ProductVersion=version)
                self.assertEqual(strings, expected)
                self.assertIn(f" FILEVERSION {numbers}\n", source)
                self.assertIn(f" PRODUCTVERSION {numbers}\n", source)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--windres", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--copyright", required=True)
    parser.add_argument("programs", nargs="+")
    VersionInfo.options = parser.parse_args()
    unittest.main(argv=[sys.argv[0]], verbosity=2)
