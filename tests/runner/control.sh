#!/bin/sh
# The launcher's control for the runner's own checks: it exits 0 started alone, and 99 started
# through the stand-in launcher (env STAND_IN_LAUNCHED=1), as a program that reads a value it
# never set exits under valgrind --error-exitcode=99.
[ -z "${STAND_IN_LAUNCHED:-}" ] || exit 99
