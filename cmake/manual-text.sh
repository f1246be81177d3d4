#!/bin/sh
# manual-text.sh GROFF PAGE TEXT: renders the man page PAGE as the plain text file TEXT, the
# manual a Windows user opens from the zip's folder:
# - left-aligned (.ad l), never hyphenated (-rHY=0), and never broken after a hyphen of the
#   text (.cflags 0 -), so that every word, single-precision too, can be searched for;
# - in ASCII, without bold, underline or overstrike (-P-c -P-b -P-u);
# - from NAME on, without the page's header, and without the NAME(1) references, which mean
#   nothing there;
# - with CR LF line ends.
set -eu
groff=$1 page=$2 text=$3
{
    echo '.cflags 0 -' # a hyphen is no place to break a line
    sed '1a .ad l' "$page"
} | "$groff" -t -man -rHY=0 -Tascii -P-c -P-b -P-u |
    sed -E -e '1,/^NAME/{/^NAME/!d}' -e 's/ *[A-Z]+\(1\)//g' -e 's/$/\r/' >"$text"
