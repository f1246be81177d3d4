#!/usr/bin/env bash
# The lint checks, the same for CI and for a maintainer:
#
# - clang-format on the programs and the benchmark's C, clang-tidy and
#   cppcheck on the programs;
# - debian/copyright says what LICENSE says, in Debian's format;
# - configure reads no file of the tree that is not a configure dependency,
#   so that an edit to any of them configures again: strace lists what the
#   configure of the default and the mingw-package presets opens, and ninja
#   what build.ninja depends on.
#
#     tools/lint.sh
#
# clang-tidy reads the compile commands of build/default, configured here if
# it is not yet. Needs the jobs build, windows and lint of tools/packages.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd -P)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The programs, as the top CMakeLists.txt lists them: NAME/NAME.cpp each.
sources=()
for program in $(sed -n 's/^set(CIRCLE_RECTANGLE_PROGRAMS \(.*\))$/\1/p' CMakeLists.txt); do
    sources+=("$program/$program.cpp")
done
[[ -f build/default/compile_commands.json ]] || cmake --preset default >/dev/null

echo "lint: clang-format"
clang-format --dry-run -Werror "${sources[@]}" bench/*.c bench/*.cpp
echo "lint: clang-tidy"
clang-tidy --quiet -p build/default "${sources[@]}" 2> >(grep -v ' warnings generated\.$' >&2)
echo "lint: cppcheck"
cppcheck --std=c++17 --enable=warning,style,performance,portability --inline-suppr \
    --suppress=missingIncludeSystem --error-exitcode=1 --quiet "${sources[@]}"

echo "lint: debian/copyright carries LICENSE's holder and text"
# In Debian's format each line of the text is indented by one space, and an
# empty one is written " .".
holder=$(sed -n 's/^Copyright (c) //p' LICENSE)
grep -qxF "Copyright: $holder" debian/copyright ||
    { echo "lint: debian/copyright has no line \"Copyright: $holder\"" >&2; exit 1; }
diff <(sed '1,/^Copyright /d' LICENSE | sed '/./,$!d' | sed 's/^$/./; s/^/ /') \
    <(sed '1,/^License: Expat$/d' debian/copyright | sed '1,/^License: Expat$/d') ||
    { echo "lint: debian/copyright's Expat text is not LICENSE's (above)" >&2; exit 1; }

echo "lint: configure reads only files it depends on"
# The presets themselves are cmake's command line, read before it configures.
for preset in default mingw-package; do
    strace -f -qq -e trace=open,openat -e status=successful -o "$scratch/$preset.trace" \
        cmake --preset "$preset" -B "$scratch/$preset" >/dev/null
    grep -v O_DIRECTORY "$scratch/$preset.trace" | grep -o '"/[^"]*"' | tr -d '"' |
        awk -v tree="$root/" -v build="$root/build/" \
            'index($0, tree) == 1 && index($0, build) != 1' |
        grep -vE '/CMake(User)?Presets\.json$' | sort -u >"$scratch/$preset.read"
    ninja -C "$scratch/$preset" -t query build.ninja | sed -n 's/^ *| //p' | sort -u \
        >"$scratch/$preset.depends"
    if comm -23 "$scratch/$preset.read" "$scratch/$preset.depends" | grep .; then
        echo "lint: the $preset configure reads the files above, and does not run again" \
            "when they change" >&2
        exit 1
    fi
done
echo "lint: clean"
