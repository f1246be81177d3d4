#!/usr/bin/env bash
# Builds the packages twice from this repository's last commit and fails
# unless every file the package workflows write is the same bytes in both.
#
#     tools/check_reproducible.sh WORKFLOW...     (e.g. package mingw-package)
#
# The second build differs from the first in what a builder brings with it:
#
# - another user: run as root, the second build runs as nobody (the first as
#   root); run as anyone else, both run as that user, and the script says so;
# - another directory order: its clone lies on disorderfs (Debian package
#   disorderfs), which lists every folder in a shuffled order, where FUSE
#   works; where it does not, the script says so;
# - another path, another umask (002, the first has 022) and a later time.
#
# A difference is shown with diffoscope where it is installed (Debian package
# diffoscope-minimal).
set -euo pipefail
root=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
(($#)) || { echo "usage: $0 WORKFLOW..." >&2; exit 2; }

scratch=$(mktemp -d)
mounted=""
cleanup() {
    if [[ -n $mounted ]]; then
        fusermount3 -u "$mounted" 2>/dev/null || fusermount -u "$mounted" 2>/dev/null ||
            umount "$mounted"
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
chmod 755 "$scratch"

as_other=()
if ((EUID == 0)); then
    mkdir "$scratch/home"
    chown nobody: "$scratch/home"
    as_other=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups
        env HOME="$scratch/home")
    echo "check_reproducible: the second build runs as nobody"
else
    echo "check_reproducible: not root, so both builds run as $(id -un); as root the" \
        "second runs as nobody"
fi

second_parent=$scratch/plain
mkdir "$second_parent" "$scratch/shuffled"
if command -v disorderfs >/dev/null &&
    disorderfs --shuffle-dirents=yes --multi-user=$( ((EUID == 0)) && echo yes || echo no) \
        "$second_parent" "$scratch/shuffled" >/dev/null 2>&1; then
    mounted=$scratch/shuffled
    second_parent=$mounted
    echo "check_reproducible: the second build lists its folders in a shuffled order (disorderfs)"
else
    echo "check_reproducible: disorderfs cannot mount here (is FUSE available?), so the" \
        "directory order is the file system's in both builds"
fi

first=$scratch/one
second=$second_parent/a/longer/path/two

build() { # folder umask workflow..., run as "${as[@]}"
    local folder=$1 mask=$2
    shift 2
    (umask "$mask" && git clone --quiet "$root" "$folder")
    if ((${#as[@]})); then
        chown -R nobody: "$folder"
    fi
    for workflow in "$@"; do
        (cd "$folder" && umask "$mask" &&
            "${as[@]}" cmake --workflow --preset "$workflow") >"$folder.log" 2>&1 ||
            { cat "$folder.log" >&2; exit 1; }
    done
}
as=()
build "$first" 022 "$@"
sleep 2 # a later time than the first build's, to the second
as=("${as_other[@]}")
mkdir -p "$(dirname "$second")"
build "$second" 002 "$@"

status=0
for file in "$first"/build/packages/*; do
    file=${file##*/}
    if cmp "$first/build/packages/$file" "$second/build/packages/$file"; then
        echo "reproducible: $file"
    else
        status=1
        if command -v diffoscope >/dev/null; then
            diffoscope "$first/build/packages/$file" "$second/build/packages/$file" || true
        fi
    fi
done
diff <(ls "$first/build/packages") <(ls "$second/build/packages") || status=1
exit $status
