#!/bin/sh
# Writes the README for viewers (packaging/README.viewer.txt) as the release archive or an
# installed tree carries it, on standard output: each @NAME@ of the text is put in place by its
# block in packaging/README.viewer.TARGET.txt (a line @NAME@, then the block's lines); a name on a
# line of its own takes the block's lines, a name within a line the block's one line.
# Usage: packaging/viewer-readme.sh archive|installed PLAYING_TIME [DATA_FOLDER]
set -eu
here=$(dirname "$0")
[ $# -ge 2 ] || { echo "usage: $0 archive|installed PLAYING_TIME [DATA_FOLDER]" >&2; exit 2; }
blocks=$here/README.viewer.$1.txt
[ -f "$blocks" ] || { echo "$0: no $blocks" >&2; exit 2; }
PLAYING=$2 DATA=${3:-} awk '
  FNR == NR {
    if ($0 ~ /^@[A-Z_]+@$/) { name = $0; block[name] = ""; lines[name] = 0; next }
    block[name] = block[name] (lines[name]++ ? "\n" : "") $0
    next
  }
  {
    line = $0
    if (line in block) { if (!lines[line]) next; line = block[line] }
    for (n in block) { i = index(line, n); if (i) line = substr(line, 1, i - 1) block[n] substr(line, i + length(n)) }
    gsub(/@PLAYING_TIME@/, ENVIRON["PLAYING"], line)
    gsub(/@DATA@/, ENVIRON["DATA"], line)
    if (line ~ /@[A-Z_]+@/) { print "viewer-readme.sh: " line " keeps a name" > "/dev/stderr"; exit 1 }
    print line
  }' "$blocks" "$here/README.viewer.txt"
