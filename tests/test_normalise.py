"""The packaging step that makes packages the same bytes for any builder.

    PYTHONPATH=packaging test_normalise.py

The same small package, as builders with another user, umask, clock and file
system would get it from CPack, must come out of the normalising step as the
same bytes, with owner root, fixed modes, the release's time and its members
in name order; a .deb also with the Installed-Size of its content and the
Built-Using field. The .deb cases need dpkg-deb.
"""

import gzip
import io
import os
import random
import struct
import subprocess
import tarfile
import tempfile
import time
import unittest
import zipfile

import normalise

EPOCH = 1797854400  # Mon, 21 Dec 2026 12:00:00 +0000

# (name, content or None for a folder, executable)
FILES = [
    ("pkg/", None, False),
    ("pkg/bin/", None, False),
    ("pkg/bin/circle", b"\x7fELF program" + bytes(1024), True),
    ("pkg/bin/rectangle", b"\x7fELF another program", True),
    ("pkg/share/", None, False),
    ("pkg/share/doc/", None, False),
    ("pkg/share/doc/README.md", b"# circle and rectangle\n", False),
    ("pkg/share/doc/copyright", b"Files: *\n", False),
]

# What a builder brings: (what the row shows, uid, user, gid, group, umask, time, order seed)
BUILDERS = [
    ("root, umask 022, in name order", 0, "root", 0, "root", 0o022, EPOCH, None),
    ("nobody, umask 002, later, shuffled", 65534, "nobody", 65534, "nogroup", 0o002,
     EPOCH + 3600, 1),
    ("a user, umask 077, earlier, shuffled", 1000, "someone", 1000, "users", 0o077, EPOCH - 86400 * 365, 2),
]


def ordered(entries, seed):
    entries = list(entries)
    if seed is not None:
        random.Random(seed).shuffle(entries)
    return entries


def tar_bytes(builder, files=FILES, prefix=""):
    _, uid, user, gid, group, umask, when, seed = builder
    output = io.BytesIO()
    with tarfile.open(fileobj=output, mode="w", format=tarfile.PAX_FORMAT) as archive:
        for name, content, executable in ordered(files, seed):
            info = tarfile.TarInfo(prefix + name)
            info.uid, info.uname, info.gid, info.gname, info.mtime = uid, user, gid, group, when
            if content is None:
                info.type, info.mode = tarfile.DIRTYPE, 0o777 & ~umask
                archive.addfile(info)
            else:
                info.mode = (0o777 if executable else 0o666) & ~umask
                info.size = len(content)
                archive.addfile(info, io.BytesIO(content))
    return output.getvalue()


def zip_bytes(builder):
    _, uid, _, gid, _, umask, when, seed = builder
    output = io.BytesIO()
    with zipfile.ZipFile(output, "w") as archive:
        for name, content, executable in ordered(FILES, seed):
            info = zipfile.ZipInfo(name, date_time=time.gmtime(when)[:6])
            mode = (0o777 if content is None or executable else 0o666) & ~umask
            info.external_attr = mode << 16
            # Info-ZIP's Unix extra field: the builder's uid and gid.
            info.extra = struct.pack("<HHBBIBI", 0x7875, 11, 1, 4, uid, 4, gid)
            archive.writestr(info, content or b"")
    return output.getvalue()


def deb_bytes(builder):
    """The package as dpkg-deb builds it from a staging folder of this builder's:
    its owner, its modes and times, and an Installed-Size that CPack counted
    from its file system. The owner is the builder's only where this test runs
    as root, who alone can give files away."""
    _, uid, _, gid, _, umask, when, seed = builder
    with tempfile.TemporaryDirectory() as scratch:
        root = os.path.join(scratch, "root")
        os.makedirs(os.path.join(root, "DEBIAN"))
        os.chmod(os.path.join(root, "DEBIAN"), 0o755)  # dpkg-deb's own demand
        with open(os.path.join(root, "DEBIAN", "control"), "w") as control:
            control.write("Package: circle-rectangle\nVersion: 1.0.0\nArchitecture: amd64\n"
                          f"Maintainer: A Builder <a@example.invalid>\nInstalled-Size: {when % 4000}\n"
                          "Description: circle and rectangle\n")
        for name, content, executable in ordered(FILES, seed):
            path = os.path.join(root, "usr", name[4:])
            if content is None:
                os.makedirs(path, exist_ok=True)
                os.chmod(path, 0o777 & ~umask)
            else:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "wb") as f:
                    f.write(content)
                os.chmod(path, (0o777 if executable else 0o666) & ~umask)
            os.utime(path, (when, when))
            if os.geteuid() == 0:
                os.lchown(path, uid, gid)
        output = os.path.join(scratch, "package.deb")
        subprocess.run(["dpkg-deb", "-Zgzip", "--build", root, output], check=True,
                       stdout=subprocess.DEVNULL)
        with open(output, "rb") as f:
            return f.read()


def deb_field(content, name):
    with tempfile.NamedTemporaryFile(suffix=".deb") as deb:
        deb.write(content)
        deb.flush()
        return subprocess.run(["dpkg-deb", "--field", deb.name, name], check=True,
                              capture_output=True, text=True).stdout.strip()


def deb_data(content):
    with tempfile.NamedTemporaryFile(suffix=".deb") as deb:
        deb.write(content)
        deb.flush()
        return subprocess.run(["dpkg-deb", "--fsys-tarfile", deb.name], check=True,
                              capture_output=True).stdout


class Normalise(unittest.TestCase):
    def normalised(self, suffix, content, built_using=""):
        with tempfile.TemporaryDirectory() as scratch:
            path = os.path.join(scratch, "package" + suffix)
            with open(path, "wb") as f:
                f.write(content)
            return normalise.normalised(path, EPOCH, built_using)

    def assert_same_for_every_builder(self, suffix, make):
        outputs = {builder[0]: self.normalised(suffix, make(builder)) for builder in BUILDERS}
        first = outputs[BUILDERS[0][0]]
        for name, output in outputs.items():
            with self.subTest(name):
                self.assertEqual(output, first)
        return first

    def assert_normal_tar(self, content, names):
        with tarfile.open(fileobj=io.BytesIO(content)) as archive:
            members = archive.getmembers()
            self.assertEqual([member.name for member in members], names)
            for member in members:
                with self.subTest(member.name):
                    self.assertEqual((member.uid, member.gid, member.uname, member.gname),
                                     (0, 0, "root", "root"))
                    self.assertEqual(member.mtime, EPOCH)
                    executable = member.isdir() or member.name.endswith(("circle", "rectangle"))
                    self.assertEqual(member.mode, 0o755 if executable else 0o644)

    def test_tar_gz(self):
        content = self.assert_same_for_every_builder(".tar.gz", lambda b: gzip.compress(
            tar_bytes(b), mtime=b[6]))
        self.assertEqual(content[4:8], b"\0\0\0\0", "a time in the gzip header")
        self.assert_normal_tar(gzip.decompress(content), sorted(name.rstrip("/")
                                                                for name, _, _ in FILES))

    def test_zip(self):
        content = self.assert_same_for_every_builder(".zip", zip_bytes)
        with zipfile.ZipFile(io.BytesIO(content)) as archive:
            infos = archive.infolist()
            self.assertEqual([info.filename for info in infos],
                             sorted(name for name, _, _ in FILES))
            for info in infos:
                with self.subTest(info.filename):
                    self.assertEqual(info.extra, b"")
                    self.assertEqual(info.date_time, (2026, 12, 21, 12, 0, 0))
                    executable = info.is_dir() or info.filename.endswith(("circle",
                                                                          "rectangle"))
                    self.assertEqual((info.external_attr >> 16) & 0o7777,
                                     0o755 if executable else 0o644)

    def test_deb(self):
        content = self.assert_same_for_every_builder(".deb", deb_bytes)
        self.assert_normal_tar(deb_data(content),
                               ["."] + sorted(("./usr/" + name[4:]).rstrip("/")
                                              for name, _, _ in FILES))

    def test_deb_installed_size_counts_the_content(self):
        # Four files, one of them 1036 bytes, in five folders (the package's
        # root among them): 2 + 1 + 1 + 1 KiB, and 1 KiB for each folder.
        content = self.normalised(".deb", deb_bytes(BUILDERS[1]))
        self.assertEqual(deb_field(content, "Installed-Size"), "10")

    def test_deb_built_using(self):
        content = self.normalised(".deb", deb_bytes(BUILDERS[1]), "glibc (= 2.36-9)")
        self.assertEqual(deb_field(content, "Built-Using"), "glibc (= 2.36-9)")
        self.assertEqual(deb_field(content, "Package"), "circle-rectangle")


if __name__ == "__main__":
    unittest.main(verbosity=2)
