#!/bin/sh
# list-files.sh FOLDER: the files under FOLDER, as paths relative to it, in byte order, on one
# line, which a test's PASS_REGULAR_EXPRESSION then matches whole.
set -eu
cd "$1"
find . -type f | LC_ALL=C sort | xargs
