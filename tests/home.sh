#!/bin/sh
# home.sh new|unchanged FOLDER: makes FOLDER anew, empty, as the home of the tests that run
# wine; or checks that they left it empty, and lists what they wrote into it.
set -eu
case $1 in
new)
    rm -rf "$2"
    mkdir -p "$2"
    ;;
unchanged)
    written=$(cd "$2" && find . -mindepth 1 | LC_ALL=C sort)
    if [ -n "$written" ]; then
        printf 'written into the home folder:\n%s\n' "$written"
        exit 1
    fi
    ;;
esac
