# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# The script that sources this file sets `cli`, the program under test.
# shellcheck disable=SC2154
# Shared by the command-line test scripts: a scratch folder, checks that count
# passes and failures, and the closing line.
# Usage: source lib.sh; then check/expect_in/...; finally `finish`.
set -u
# The checks expect the factory programming password unless they set one.
unset ZELPAQ_PROG_PASSWORD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Records read are kept in the user's state folder: the scratch folder's here.
export XDG_STATE_HOME="$work/state"
cd "$work" || exit 2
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
last_line() {  # last_line NAME TEXT: the outcome is the last line on stdout
  local got
  got=$(tail -n 1 out.txt)
  if [ "$got" = "$2" ]; then pass; else fail "$1: last line '$got', wanted '$2'"; fi
}
power_off_at_end() {  # power_off_at_end NAME TRACE: the last power change is to 0
  local last
  last=$(grep -E '^[01]p$' "$2" | tail -n 1)
  if [ "$last" = "0p" ]; then pass; else fail "$1: power ends as '$last' in $2"; fi
}
refused_each() {  # refused_each PREFIX TEXT < rows NAME|ARGS: each row's run of $cli exits 2 saying TEXT
  local prefix=$1 text=$2 name args
  while IFS='|' read -r name args; do
    [ -z "$name" ] && continue
    eval "set -- $args"
    check "$prefix-$name" 2 "$cli" "$@"
    expect_in "$prefix-$name" err.txt "$text"
  done
}
# Programs started in the background, for the signal checks.
ms_since() { echo $((($(date +%s%N) - $1) / 1000000)); }
ended() {  # ended PID: its exit code; killed after 5 s (exit 137), so a missed signal cannot hang the tests
  local _
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$1" 2>/dev/null && kill -KILL "$1"
  wait "$1" 2>/dev/null
}
catching() {  # catching PID SIGNAL: waits (up to 5 s) until PID runs $cli with a handler of its own for SIGNAL, as during pager work
  local n mask program
  n=$(kill -l "$2")
  program=$(readlink -f "$cli")
  for _ in $(seq 250); do
    [ -e "/proc/$1" ] || return
    # Until it has become $cli, PID is the script's own child (or nohup, or a
    # subshell) with the script's handlers: a signal then would end it as
    # the shell's, before the program could ignore or take it.
    if [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$program" ]; then
      mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null)
      [ -z "$mask" ] && return
      (( (0x$mask >> (n - 1)) & 1 )) && return
    fi
    sleep 0.02
  done
}
# Whether the checks can tell when the program has its signal handlers: not
# when an emulator runs it (ZELPAQ_TEST_EMULATOR names it, on the arm64 cross
# run), since /proc then shows the emulator's own handlers, set for every
# signal from its start, and a signal sent before the program's are in would
# end it untimely. Says the skip once.
signals_seen() {  # signals_seen WHAT
  [ -z "${ZELPAQ_TEST_EMULATOR:-}" ] && return 0
  echo "SKIP $1: $ZELPAQ_TEST_EMULATOR runs the program, and /proc shows the emulator's signal handlers, not the program's"
  return 1
}
finish() {
  echo "$passes passed, $failures failed"
  [ "$failures" -eq 0 ]
}
