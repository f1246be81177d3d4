#!/usr/bin/env python3
"""Rewrites packages so that they are the same bytes whoever builds them, then
records their SHA-256 sums.

    normalise.py [--built-using FIELD] [--sums SHA256SUMS] PACKAGE...

Run by cpack after it has made the packages (.tar.gz, .zip, .deb), with
SOURCE_DATE_EPOCH set. CPack leaves to the machine that runs it what an
archive member records beyond its contents: its owner (the builder's user and
group, in a .tar.gz as names and in a .zip as an extra field), its mode (the
builder's umask), and the order of the members (the order in which the file
system lists the staging folder, which differs between file systems). Here
every member, at every level (the .deb's own members and the files inside its
control and data archives too), gets

- owner 0/0, named root/root in a tar archive, and no extra field in a zip;
- mode 755 for a folder or a file that anyone may execute, 644 for any other;
- the time SOURCE_DATE_EPOCH;
- its place in name order;

and a gzip stream carries no name and no time. --built-using adds that field
to the .deb's control file. With --sums, the file SHA256SUMS lists every
package, in the form `sha256sum -c` reads; it keeps the lines of packages that
other builds wrote beside these (the Linux and the Windows builds share a
folder), their sums taken anew.
"""

import argparse
import gzip
import hashlib
import io
import os
import stat
import sys
import tarfile
import time
import zipfile


def normal_mode(mode, is_folder):
    return 0o755 if is_folder or mode & 0o111 else 0o644


def normal_tar(data, epoch, edit=None):
    """The tar archive data (compressed or not) as an uncompressed normal one.

    edit(name, content) may return new content for a regular file.
    """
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
                if edit:
                    content = edit(member.name, content)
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


def ar_members(data):
    if not data.startswith(b"!<arch>\n"):
        raise ValueError("not an ar archive")
    members, position = [], 8
    while position < len(data):
        header = data[position:position + 60]
        name = header[:16].rstrip(b" ").rstrip(b"/").decode("ascii")
        size = int(header[48:58])
        members.append((name, data[position + 60:position + 60 + size]))
        position += 60 + size + size % 2
    return members


def ar_archive(members, epoch):
    """An ar archive as dpkg-deb writes one, with owner 0/0, mode 644 and time epoch."""
    output = [b"!<arch>\n"]
    for name, content in members:
        header = (f"{name:<16}{epoch:<12}{0:<6}{0:<6}{'100644':<8}{len(content):<10}`\n")
        output += [header.encode("ascii"), content, b"\n" if len(content) % 2 else b""]
    return b"".join(output)


def with_field(control, field):
    """The control file with field ("Name: value") added."""
    return control.rstrip(b"\n") + b"\n" + field.encode("utf-8") + b"\n"


def normal_deb(data, epoch, built_using):
    def edit(name, content):
        if built_using and name.lstrip("./") == "control":
            return with_field(content, f"Built-Using: {built_using}")
        return content

    members = []
    for name, content in ar_members(data):
        if name.startswith(("control.tar", "data.tar")):
            if name not in ("control.tar.gz", "data.tar.gz"):
                raise ValueError(f"a .deb member this script cannot rewrite: {name}")
            content = gzipped(normal_tar(content, epoch, edit))
        members.append((name, content))
    return ar_archive(members, epoch)


def normalised(path, epoch, built_using=""):
    """The bytes of the package at path, normalised."""
    with open(path, "rb") as f:
        data = f.read()
    if path.endswith(".tar.gz"):
        return gzipped(normal_tar(data, epoch))
    if path.endswith(".zip"):
        return normal_zip(data, epoch)
    if path.endswith(".deb"):
        return normal_deb(data, epoch, built_using)
    raise ValueError(f"{path}: not a package this script knows")


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def write_sums(sums_file, packages):
    """SHA256SUMS lists packages (about to be copied beside it) and the others there."""
    folder = os.path.dirname(sums_file)
    paths = {}
    if os.path.exists(sums_file):
        with open(sums_file) as f:
            for line in f:
                name = line.rstrip("\n").split("  ", 1)[-1]
                if os.path.exists(os.path.join(folder, name)):
                    paths[name] = os.path.join(folder, name)
    paths.update({os.path.basename(package): package for package in packages})
    lines = [f"{sha256(paths[name])}  {name}\n" for name in sorted(paths)]
    os.makedirs(folder, exist_ok=True)
    with open(sums_file, "w") as f:
        f.writelines(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--built-using", default="")
    parser.add_argument("--sums")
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
    if options.sums:
        write_sums(options.sums, options.packages)


if __name__ == "__main__":
    main()
