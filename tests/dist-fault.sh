#!/bin/sh
# dist-fault.sh edited|inside CMAKE GIT FOLDER: runs cmake/dist.cmake on a tree it must stop on,
# made anew in FOLDER: a clone of one commit whose tracked file is then edited (edited), or a
# folder inside that clone, as an unpacked tarball would be (inside). dist.cmake's message and
# status are what the test reads.
set -eu
case=$1 cmake=$2 git=$3 folder=$4
dist=$(cd "$(dirname "$0")/.." && pwd)/cmake/dist.cmake
rm -rf "$folder"
mkdir -p "$folder/clone/release"
cd "$folder/clone"
# None of the user's git settings, and no identity needed from them.
export GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1
"$git" init -q
echo 1.0.0 >VERSION
echo '# a tree of its own' >release/README
"$git" add VERSION release/README
"$git" -c user.name=test -c user.email=test@example.invalid commit -q -m release
source=$folder/clone
case $case in
edited) echo 1.0.1 >VERSION ;;
inside) source=$folder/clone/release ;;
esac
exec "$cmake" -D GIT="$git" -D SOURCE="$source" -D RELEASE=release-1.0.0 \
    -D OUTPUT="$folder/release-1.0.0.tar.gz" -P "$dist"
