#!/bin/sh
# install.sh CMAKE BUILD CONFIG PREFIX [OPTION...]: installs the build into PREFIX, made anew,
# with cmake --install's options, so that nothing of an earlier install stays among its files.
set -eu
cmake=$1 build=$2 config=$3 prefix=$4
shift 4
rm -rf "$prefix"
exec "$cmake" --install "$build" --config "$config" --prefix "$prefix" "$@"
