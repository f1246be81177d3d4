"""Each configure preset builds in a folder of its own.

    test_presets.py CMakePresets.json

A package build that shared a test build's folder would share its cache, its
CTest files and its install_manifest.txt: ctest there would report tests of
another configuration, and a removal by that manifest would delete another
install's files.
"""

import json
import sys
import unittest


def build_folders(presets):
    """Each configure preset's binaryDir, with what it inherits and ${presetName} resolved."""
    by_name = {preset["name"]: preset for preset in presets}

    def binary_dir(preset):
        if "binaryDir" in preset:
            return preset["binaryDir"]
        inherits = preset.get("inherits", [])
        for parent in [inherits] if isinstance(inherits, str) else inherits:
            found = binary_dir(by_name[parent])
            if found:
                return found
        return None

    return {preset["name"]: (binary_dir(preset) or "").replace("${presetName}", preset["name"])
            for preset in presets if not preset.get("hidden")}


class Presets(unittest.TestCase):
    path = None  # set below

    def test_every_configure_preset_has_its_own_build_folder(self):
        with open(self.path) as f:
            folders = build_folders(json.load(f)["configurePresets"])
        self.assertGreater(len(folders), 1)
        for name, folder in folders.items():
            with self.subTest(name):
                self.assertTrue(folder, "no binaryDir")
                sharing = sorted(other for other, theirs in folders.items() if theirs == folder)
                self.assertEqual(sharing, [name], f"{folder} is shared")


if __name__ == "__main__":
    Presets.path = sys.argv.pop(1)
    unittest.main(verbosity=2)
