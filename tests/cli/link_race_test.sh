#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# zelpaq-cli run as root while another user lays a link at the name of its
# trace, log, image or pager memory in a shared sticky folder and takes it
# away again, as fast as that user can: the run either refuses the link,
# makes a file of its own or gives up on a name that never held still, and
# the file the link points at never changes.
# The same race at the core's own speed is tests/core/files_race_test.cpp.
cli=$1
source "$(dirname "$0")/lib.sh"

if [ -n "${ZELPAQ_TEST_SANITIZED:-}" ] || [ -n "${ZELPAQ_TEST_EMULATOR:-}" ]; then
  echo "SKIP the link race: under the sanitizers or an emulator too few runs fit in its time to race"
  finish
  exit
fi
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null || ! command -v perl >/dev/null || ! id nobody >/dev/null 2>&1; then
  echo "SKIP the link race: it needs root, setpriv, perl and the user nobody"
  finish
  exit
fi

chmod 711 "$work"  # nobody may pass through, not look
mkdir -m 1777 shared
mkdir -m 700 private
printf 'victim\n' >private/victim
victim_inode=$(stat -c %i private/victim)
"$cli" new a.psg || exit 1

# KIND|NAME|ARGS: each run writes shared/NAME.
while IFS='|' read -r kind name args; do
  [ -z "$kind" ] && continue
  eval "set -- $args"
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    perl -e 'while (1) { symlink($ARGV[0], $ARGV[1]); unlink($ARGV[1]); }' "$work/private/victim" "shared/$name" &
  flipper=$!
  runs=0 refused=0 wrote=0 gaveup=0 odd=0
  # 3.5 s of runs; on a loaded machine longer (up to 25 s) until both ends
  # of the race have been seen.
  start=$(date +%s%N)
  while [ "$runs" -lt 150 ]; do
    elapsed=$(($(date +%s%N) - start))
    if [ "$elapsed" -ge 25000000000 ]; then break; fi
    if [ "$elapsed" -ge 3500000000 ] && [ "$refused" -gt 0 ] && [ "$wrote" -gt 0 ]; then break; fi
    rm -f "shared/$name"  # the name free again for the link
    "$cli" "$@" >out.txt 2>err.txt
    case $? in
      0) wrote=$((wrote + 1)) ;;
      2) if grep -q "is a link that another user owns" err.txt; then refused=$((refused + 1))
         # Safe too: the name changed under every try, and nothing was written.
         elif grep -q "the file kept being replaced while it was opened" err.txt; then gaveup=$((gaveup + 1))
         else odd=$((odd + 1)); cat err.txt; fi ;;
      *) odd=$((odd + 1)); cat err.txt ;;
    esac
    runs=$((runs + 1))
  done
  kill "$flipper"; wait "$flipper" 2>/dev/null
  echo "$kind: $runs runs, $refused refused the link, $wrote wrote their own file, $gaveup gave up"
  [ "$(cat private/victim)" = victim ] && [ "$(stat -c %i private/victim)" = "$victim_inode" ] && pass ||
    { fail "$kind: written through the link"; printf 'victim\n' >private/victim; victim_inode=$(stat -c %i private/victim); }
  [ "$odd" -eq 0 ] && pass || fail "$kind: $odd runs ended otherwise"
  [ "$refused" -gt 0 ] && [ "$wrote" -gt 0 ] && pass || fail "$kind: no race was run"
  rm -f "shared/$name"
done <<'EOF'
trace|t.vcd|write a.psg --fast --port virtual --trace shared/t.vcd
log|l.csv|rewrite a.psg --fast --port virtual --count 1 --log shared/l.csv
image|i.psg|new shared/i.psg
memory|m.bin|write a.psg --fast --port virtual:memory=shared/m.bin
EOF
chmod 700 "$work"
finish
