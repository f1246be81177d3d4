#!/bin/sh
# wine.sh start|stop WINESERVER WINE HOME: starts the one wineserver that serves every test of a
# Windows build (a stale one stopped first) and sets up the prefix, or stops it again. Run
# through wine-env, whose settings say where the prefix and the server's socket are. HOME is the
# tests' home folder, made anew empty at the start, in which nothing may be written.
set -eu
verb=$1 wineserver=$2 wine=$3
export HOME="$4"
case $verb in
start)
    rm -rf "$HOME"
    mkdir -p "$HOME" "$WINEPREFIX"
    exec </dev/null >"$WINEPREFIX/start.log" 2>&1
    "$wineserver" -k || true # there may be none to stop
    "$wineserver" -w || true
    "$wineserver" -p
    "$wine" wineboot -i
    ;;
stop)
    "$wineserver" -k || true
    "$wineserver" -w || true
    ;;
esac
