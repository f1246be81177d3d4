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
echo "lint: clean"
