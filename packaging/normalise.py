#!/usr/bin/env python3
"""Rewrites packages so that they are the same bytes whoever builds them.

    normalise.py [--built-using FIELD] PACKAGE...

Run by cpack after it has made the packages (.tar.gz, .zip, .deb), with
SOURCE_DATE_EPOCH set. CPack leaves to the machine that runs it what an
archive member records beyond its contents: its owner (the builder's user and
group, in a .tar.gz as names and in a .zip as an extra field), its mode (the
builder's umask), its time, and the order of the members (the order in which
the file system lists the staging folder). No CPack setting fixes the owner
or the order, so here every member of a .tar.gz or a .zip gets

- owner 0/0, named root/root in a tar archive, and no extra field in a zip;
- mode 755 for a folder or a file that anyone may execute, 644 for any other;
- the time SOURCE_DATE_EPOCH;
- its place in name order;

and a gzip stream carries no name and no time. A .deb is rebuilt by
dpkg-deb from its unpacked files, with the same modes and time, an
Installed-Size counted from its content, and --built-using's field added.
"""

import argparse
import gzip
import io
import os
import stat
import subprocess
import sys
import tarfile
import tempfile
import time
import zipfile


def normal_mode(mode, is_folder):
    return 0o755 if is_folder or mode & 0o111 else 0o644


def normal_tar(data, epoch):
    """The tar archive data (compressed or not) as an uncompressed normal one."""
    output = io.BytesIO()
    with tarfile.open(fileobj=io.BytesIO(data), mode="r:*") as source, \
            tarfile.open(fileobj=output, mode="w", format=tarfile.GNU_FORMAT) as target:
        for member in sorted(source.getmembers(), key=lambda member: member.name):
            info = tarfile.TarInfo(member.name)
            info.type = member.type
            info.linkname = member.linkname
            info.mode = normal_mode(member.mode, member.isdir())
            info.uid = info.gid = 0
            info.uname = info.gname = "root"
            info.mtime = epoch
            content = None
            if member.isfile():
                content = source.extractfile(member).read()
                info.size = len(content)
            target.addfile(info, io.BytesIO(content) if content is not None else None)
    return output.getvalue()


def gzipped(data):
    return gzip.compress(data, compresslevel=9, mtime=0)


def normal_zip(data, epoch):
    output = io.BytesIO()
    when = time.gmtime(epoch)[:6]
    with zipfile.ZipFile(io.BytesIO(data)) as source, zipfile.ZipFile(output, "w") as target:
        for member in sorted(source.infolist(), key=lambda member: member.filename):
            info = zipfile.ZipInfo(member.filename, date_time=when)
            info.create_system = 3  # Unix, so that the modes below are read
            folder = member.is_dir()
            mode = normal_mode(member.external_attr >> 16, folder)
            info.external_attr = ((stat.S_IFDIR if folder else stat.S_IFREG) | mode) << 16
            if folder:
                info.external_attr |= 0x10  # the MS-DOS folder flag
                target.writestr(info, b"")
            else:
                info.compress_type = zipfile.ZIP_DEFLATED
                target.writestr(info, source.read(member), compresslevel=9)
    return output.getvalue()


def installed_size(root):
    """The Installed-Size of a package whose files lie under root, in KiB, as
    dpkg-gencontrol counts it: each file's size rounded up to whole KiB, and
    one for each folder, root itself included."""
    size = 0
    for folder, folders, files in os.walk(root):
        if folder == root and "DEBIAN" in folders:
            folders.remove("DEBIAN")  # the control files are not installed
        size += 1
        for name in files:
            size += -(-os.lstat(os.path.join(folder, name)).st_size // 1024)
    return size


def with_fields(control, fields):
    """The control file with each field ("Name", "value") set, replaced where it
    is there already and added at the end where it is not."""
    lines = control.decode("utf-8").rstrip("\n").split("\n")
    for name, value in fields:
        line = f"{name}: {value}"
        at = [i for i, old in enumerate(lines) if old.startswith(f"{name}:")]
        if at:
            lines[at[0]] = line
        else:
            lines.append(line)
    return ("\n".join(lines) + "\n").encode("utf-8")


def normal_deb(path, epoch, built_using):
    """The .deb at path rebuilt by dpkg-deb, the writer dpkg itself reads.

    dpkg-deb --root-owner-group writes owner root, the members in name order
    and no time later than SOURCE_DATE_EPOCH; the modes and times of the
    files it packs are set here first. CPack's Installed-Size adds up the
    space the staging folders take on the builder's file system (4 KiB each
    on ext4, a few bytes on tmpfs), so it is counted again from the content.
    """
    with tempfile.TemporaryDirectory() as scratch:
        root = os.path.join(scratch, "root")
        subprocess.run(["dpkg-deb", "--raw-extract", path, root], check=True)
        control = os.path.join(root, "DEBIAN", "control")
        with open(control, "rb") as f:
            content = f.read()
        fields = [("Installed-Size", installed_size(root))]
        if built_using:
            fields.append(("Built-Using", built_using))
        with open(control, "wb") as f:
            f.write(with_fields(content, fields))
        for folder, _, files in os.walk(root):
            os.chmod(folder, 0o755)
            os.utime(folder, (epoch, epoch))
            for name in files:
                file = os.path.join(folder, name)
                os.chmod(file, normal_mode(os.lstat(file).st_mode, False))
                os.utime(file, (epoch, epoch))
        output = os.path.join(scratch, "package.deb")
        subprocess.run(["dpkg-deb", "--root-owner-group", "-Zgzip", "-z9", "--build", root,
                        output], check=True, stdout=subprocess.DEVNULL,
                       env=dict(os.environ, SOURCE_DATE_EPOCH=str(epoch)))
        with open(output, "rb") as f:
            return f.read()


def normalised(path, epoch, built_using=""):
    """The bytes of the package at path, normalised."""
    if path.endswith(".deb"):
        return normal_deb(path, epoch, built_using)
    with open(path, "rb") as f:
        data = f.read()
    if path.endswith(".tar.gz"):
        return gzipped(normal_tar(data, epoch))
    if path.endswith(".zip"):
        return normal_zip(data, epoch)
    raise ValueError(f"{path}: not a package this script knows")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--built-using", default="")
    parser.add_argument("packages", nargs="+")
    options = parser.parse_args()
    epoch = os.environ.get("SOURCE_DATE_EPOCH", "")
    if not epoch.isdigit():
        sys.exit("normalise.py: SOURCE_DATE_EPOCH is not set to a number of seconds")
    for package in options.packages:
        content = normalised(package, int(epoch), options.built_using)
        with open(package + ".normal", "wb") as f:
            f.write(content)
        os.replace(package + ".normal", package)


if __name__ == "__main__":
    main()
