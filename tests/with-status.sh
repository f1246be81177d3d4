#!/bin/sh
# with-status.sh COMMAND...: runs COMMAND, then writes its exit status on a line of its own,
# "status: N", and exits 0: a test whose COMMAND must fail in one way reads both, where
# WILL_FAIL would take any failure (see the runner's own checks in CMakeLists.txt).
"$@"
echo "status: $?"
