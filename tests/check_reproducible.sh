#!/usr/bin/env bash
# Builds the packages in two fresh clones of this repository's last commit, at
# different paths, at different times and under umask 022 and 002, and fails
# unless every file the package workflows write is the same bytes in both.
#
#     tests/check_reproducible.sh WORKFLOW...     (e.g. package mingw-package)
#
# A difference is shown with diffoscope where it is installed (Debian package
# diffoscope-minimal).
set -euo pipefail
root=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
(($#)) || { echo "usage: $0 WORKFLOW..." >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
first=$scratch/one
second=$scratch/a/longer/path/two

build() { # folder umask
    git clone --quiet "$root" "$1"
    (
        cd "$1"
        umask "$2"
        for workflow in "${@:3}"; do
            cmake --workflow --preset "$workflow" >"$1.log" 2>&1 ||
                { cat "$1.log" >&2; exit 1; }
        done
    )
}
build "$first" 022 "$@"
sleep 2 # a later time than the first build's, to the second
build "$second" 002 "$@"

status=0
cd "$first/build/packages"
for file in *; do
    [[ -f $file ]] || continue
    if cmp "$file" "$second/build/packages/$file"; then
        echo "reproducible: $file"
    else
        status=1
        if command -v diffoscope >/dev/null; then
            diffoscope "$file" "$second/build/packages/$file" || true
        fi
    fi
done
diff <(cd "$first/build/packages" && ls) <(cd "$second/build/packages" && ls) || status=1
exit $status
