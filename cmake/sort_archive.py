"""Rewrites .tar.gz and .zip archives with their members in name order.

    python3 sort_archive.py ARCHIVE...

CPack writes an archive's members in the order the file system lists its
staging folder, and that order changes from one file system to another (ext4
lists by a hash seeded per file system), so the same package built on two
machines would differ. Each member keeps its name, mode, owner and time; only
the order changes, and the gzip header carries no time or name.
"""

import gzip
import io
import os
import sys
import tarfile
import zipfile


def sort_tar_gz(path):
    with tarfile.open(path, "r:gz") as source:
        members = sorted(source.getmembers(), key=lambda member: member.name)
        data = {member.name: source.extractfile(member).read()
                for member in members if member.isfile()}
        output = io.BytesIO()
        with gzip.GzipFile(filename="", mode="wb", fileobj=output, compresslevel=9,
                           mtime=0) as compressed, \
                tarfile.open(fileobj=compressed, mode="w", format=source.format) as target:
            for member in members:
                content = data.get(member.name)
                target.addfile(member, io.BytesIO(content) if content is not None else None)
    return output.getvalue()


def sort_zip(path):
    output = io.BytesIO()
    with zipfile.ZipFile(path) as source, zipfile.ZipFile(output, "w") as target:
        for info in sorted(source.infolist(), key=lambda info: info.filename):
            target.writestr(info, source.read(info), compress_type=info.compress_type,
                            compresslevel=9)
    return output.getvalue()


def main():
    for path in sys.argv[1:]:
        if path.endswith(".tar.gz"):
            content = sort_tar_gz(path)
        elif path.endswith(".zip"):
            content = sort_zip(path)
        else:
            continue
        with open(path + ".sorted", "wb") as f:
            f.write(content)
        os.replace(path + ".sorted", path)


if __name__ == "__main__":
    main()
