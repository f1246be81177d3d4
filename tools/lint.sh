#!/usr/bin/env bash
# The lint checks, the same for CI and for a maintainer: clang-format on the
# programs and the benchmark's C, clang-tidy and cppcheck on the programs.
#
#     tools/lint.sh
#
# clang-tidy reads the compile commands of build/default, configured here if
# it is not yet. Needs clang-format, clang-tidy and cppcheck.
set -euo pipefail
cd "$(dirname "$0")/.."

sources=(circle/circle.cpp rectangle/rectangle.cpp)
[[ -f build/default/compile_commands.json ]] || cmake --preset default >/dev/null

echo "lint: clang-format"
clang-format --dry-run -Werror "${sources[@]}" bench/*.c
echo "lint: clang-tidy"
clang-tidy --quiet -p build/default "${sources[@]}" 2> >(grep -v ' warnings generated\.$' >&2)
echo "lint: cppcheck"
cppcheck --std=c++17 --enable=warning,style,performance,portability --inline-suppr \
    --suppress=missingIncludeSystem --error-exitcode=1 --quiet "${sources[@]}"
echo "lint: clean"
