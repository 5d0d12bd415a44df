# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the command-line test scripts: a scratch folder, checks that count
# passes and failures, and the closing line.
# Usage: source lib.sh; then check/expect_in/...; finally `finish`.
set -u
# The checks expect the factory programming password unless they set one.
unset ZELPAQ_PROG_PASSWORD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
passes=0

pass() { passes=$((passes + 1)); }
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

check() {  # check NAME EXPECTED_EXIT COMMAND...: runs it, stdout to out.txt, stderr to err.txt
  local name=$1 want=$2
  shift 2
  "$@" >out.txt 2>err.txt
  local got=$?
  if [ "$got" -ne "$want" ]; then
    fail "$name: exit $got, wanted $want"; cat out.txt err.txt
  else
    pass
  fi
}
expect_in() {  # expect_in NAME FILE TEXT
  if grep -qF -- "$3" "$2"; then pass; else fail "$1: '$3' not in $2:"; cat "$2"; fi
}
same_file() {  # same_file NAME A B
  if cmp -s "$2" "$3"; then pass; else fail "$1: $2 and $3 differ"; fi
}
finish() {
  echo "$passes passed, $failures failed"
  [ "$failures" -eq 0 ]
}
