#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# zelpaq-cli's records and stops: traces and logs (private, without the
# password, never through another user's link), files two programs want at
# once, the production log when it cannot be written, signals that stop pager
# work, closed pipes, refused privileges and raw port addresses.
cli=$1
source "$(dirname "$0")/lib.sh"

mode_of() { stat -c %a "$1"; }
row='^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}[+-][0-9]{2}:[0-9]{2},[0-9]{7},[a-z]*,'

"$cli" new a.psg || exit 1
"$cli" set a.psg id1=12340 -o b.psg || exit 1
as_root=false
[ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1 && as_root=true
# Under an emulator $cli is the emulator's wrapper script, which no set-ID
# bit can make privileged.
[ -n "${ZELPAQ_TEST_EMULATOR:-}" ] && as_root=false

# Traces and logs are private to their user whatever the umask, and a trace
# holds the password's bits as unknown (x) while the rest stays readable.
(umask 000; "$cli" write a.psg --fast --port virtual --trace w.vcd >/dev/null) || fail "traced write"
(umask 000; "$cli" rewrite a.psg --fast --port virtual --count 1 --log l.csv >/dev/null) || fail "logged run"
for f in w.vcd l.csv; do [ "$(mode_of $f)" = 600 ] && pass || fail "$f: mode $(mode_of $f)"; done
[ "$(grep -c '^xd$' w.vcd)" -ge 1 ] && pass || fail "password bits not masked"
grep -q '^1d$' w.vcd && grep -q '^0d$' w.vcd && pass || fail "the rest of the trace is not readable"

# An empty file name names no file: refused, never taken as "none".
refused_each empty "an empty name names no file" <<'EOF'
trace|write a.psg --fast --port virtual --trace ''
log|rewrite a.psg --fast --port virtual --count 1 --log ''
base|read r.psg --fast --port virtual --base ''
output|set a.psg id1=1 -o ''
read|read '' --fast --port virtual --trace e.vcd
write|write '' --fast --port virtual
rewrite|rewrite '' --fast --port virtual --count 1
new|new ''
show|show ''
set|set '' id1=1
diff-a|diff '' a.psg
diff-b|diff a.psg ''
EOF
[ -e r.psg ] && fail "empty-base wrote OUT" || pass
[ -e e.vcd ] && fail "empty OUT: read talked to the pager first" || pass

# `-` is no stream for a trace, a log or the virtual pager's memory (only
# images take it): refused, never a file named `-` made in the working folder.
refused_each dash "- is no stream here" <<'EOF'
trace|write a.psg --fast --port virtual --trace -
log|rewrite a.psg --fast --port virtual --count 1 --log -
memory|write a.psg --fast --port virtual:memory=-
memory-json|write a.psg --fast --port virtual:memory=- --json
EOF
[ -e ./- ] && fail "a refused - made a file named -" || pass
# ./- is how a file of that name is given.
check dash-file 0 "$cli" write a.psg --fast --port virtual --trace ./-
[ -s ./- ] && pass || fail "--trace ./-: no trace"
rm -f ./-
"$cli" diff a.psg b.psg >/dev/null; [ $? -eq 1 ] && pass || fail "empty-output changed a.psg"

# Raw port I/O only where a parallel port can be, at a base written with 0x,
# refused before any access.
while IFS='|' read -r base why; do
  check "raw-$base" 2 "$cli" write a.psg --port "raw:$base"
  expect_in "raw-$base" err.txt "$why"
done <<'EOF'
0x70|no parallel port can be at 0x70
0x60|no parallel port can be at
0xCF8|no parallel port can be at
0x3BD|no parallel port can be at
0xFFFE|only at 0x278, 0x378, 0x3BC, or from 0x1000 to 0xFFFD
0x10000|only at 0x278, 0x378, 0x3BC, or from 0x1000 to 0xFFFD
4096|write the base in hexadecimal with 0x, e.g. raw:0x378
378|write the base in hexadecimal with 0x
EOF

# Another program holds a file (util-linux flock stands in for it): refused at
# once, naming the file; readers share.
printf 'time,id1,layout,outcome\n' >held.csv
cp l.csv keep.csv
while IFS='|' read -r mode file want args; do
  [ -z "$mode" ] && continue
  eval "set -- $args"
  [ -e "$file" ] || : >"$file"
  cp "$file" before.bin
  (exec 9<"$file"; flock "-$mode" 9; exec sleep 30) &  # the lock goes with the process
  holder=$!
  for _ in $(seq 250); do flock -n -x "$file" true 2>/dev/null || break; sleep 0.02; done
  start=$(date +%s%N)
  check "lock-$mode-$file-$1" "$want" "$cli" "$@"
  [ "$(ms_since "$start")" -lt 2000 ] && pass || fail "lock-$mode-$file-$1 waited"
  [ "$want" -eq 2 ] && expect_in "lock-$mode-$file-$1" err.txt "$file is in use by another program"
  [ "$want" -eq 2 ] && { cmp -s "$file" before.bin && pass || fail "lock-$mode-$file-$1 changed $file"; }
  kill "$holder"; wait "$holder" 2>/dev/null
done <<'EOF'
s|a.psg|0|show a.psg
s|a.psg|0|write a.psg --fast --port virtual
s|a.psg|0|diff a.psg a.psg
s|a.psg|2|set a.psg id1=7
s|a.psg|2|new a.psg
s|b.psg|2|set a.psg id1=7 -o b.psg
x|a.psg|2|show a.psg
x|a.psg|2|rewrite a.psg --fast --port virtual --count 1
x|a.psg|2|read a.psg --fast --port virtual
x|a.psg|2|read r.psg --fast --port virtual --base a.psg
x|t.vcd|2|write b.psg --fast --port virtual --trace t.vcd
s|held.csv|2|rewrite b.psg --fast --port virtual --count 1 --log held.csv
x|mem.bin|2|write b.psg --fast --port virtual:memory=mem.bin
EOF
[ -e r.psg ] && fail "a refused read wrote OUT" || pass

# Two runs on one log: the second is refused at once, the log has one header.
"$cli" rewrite a.psg --port virtual:absent --log two.csv >out1.txt 2>err1.txt &
first=$!
for _ in $(seq 250); do [ -e two.csv ] && ! flock -n -x two.csv true 2>/dev/null && break; sleep 0.02; done
check two-runs 2 "$cli" rewrite b.psg --fast --port virtual --count 1 --log two.csv
expect_in two-runs err.txt "two.csv is in use by another program"
kill -TERM "$first"; ended "$first"
[ "$(grep -c '^time,' two.csv)" -eq 1 ] && pass || { fail "two headers"; cat two.csv; }

# A production log that cannot take the next pass's rows (a file-size limit
# stands in for a full disk) ends the run before that pass, with exit 1, and
# says so under -q and in --json's "error": no pager holds an ID the log does
# not show, so --resume goes on right. The log has room for one pass's rows
# (the room for both is taken before each pass), not for two.
{ printf 'time,id1,layout,outcome\n'; for _ in $(seq 8); do printf '2026-01-01T00:00:00+00:00,0000001,current,Write Data To Pager Completion\n'; done; } >run.csv
# A last row padded so that the file leaves 250 bytes of room.
prefix='2026-01-01T00:00:00+00:00,0000002,,'
pad=$((1024 - 250 - 1 - $(wc -c <run.csv) - ${#prefix}))
[ "$pad" -gt 0 ] || { fail "log-full: no room for the padded row"; pad=1; }
{ printf '%s' "$prefix"; head -c "$pad" /dev/zero | tr '\0' x; printf '\n'; } >>run.csv
[ "$(wc -c <run.csv)" -eq 774 ] || fail "log-full: the log is $(wc -c <run.csv) bytes, not 774"
cp run.csv run-before.csv
said='run ended: cannot write the production log run.csv: File too large; the run ended before the pass that would write ID1 0012350, so every pager written is in the log'
for report in '' -q --json; do
  cp run-before.csv run.csv
  check "log-full$report" 1 bash -c 'ulimit -f 1; exec "$0" rewrite b.psg --fast --port virtual --auto-id 10 --count 3 --log run.csv $1' "$cli" "$report"
  grep -qxF "zelpaq-cli: $said" err.txt && pass || { fail "log-full$report: said"; cat err.txt; }
  [ "$(tail -n +11 run.csv | cut -d, -f2- | tr '\n' '|')" = '0012340,,Started|0012340,current,Write Data To Pager Completion|' ] &&
    pass || { fail "log-full$report: rows"; tail -n 3 run.csv; }
done
expect_in log-full--json out.txt "\"error\": \"$said\""
expect_in log-full--json out.txt '"last_id1": 12340'
check log-after 0 "$cli" rewrite b.psg --fast --port virtual --auto-id 10 --count 1 --log run.csv --resume
[ "$(tail -n +13 run.csv | cut -d, -f2 | tr '\n' ' ')" = '0012350 0012350 ' ] && pass || { fail "log-after: resumed at"; tail -n 2 run.csv; }
tail -n 1 run.csv | grep -qE "${row}Write Data To Pager Completion$" && pass || { fail "log-after: row"; tail -n 2 run.csv; }
# No room even for the first row: refused before any pager work, the log as
# it was. (The limit holds for the program only: its messages go through a pipe.)
: >new.csv
check log-no-header 2 bash -c 'set -o pipefail; (ulimit -f 0; exec "$0" rewrite b.psg --fast --port virtual --count 1 --log new.csv) 2>&1 | cat' "$cli"
expect_in log-no-header out.txt "cannot write the production log new.csv: File too large: not started"
grep -q "written:" out.txt && fail "log-no-header: a pager was written" || pass
[ -s new.csv ] && fail "log-no-header: the log was written" || pass
# A row cut short by something else (a power cut) is cut off, never glued to.
printf 'time,id1,layout,outcome\n2026-01-01T00:00:00+00:00,0012340,cur' >cut.csv
check log-cut 0 "$cli" rewrite b.psg --fast --port virtual --count 1 --log cut.csv
[ "$(wc -l <cut.csv)" -eq 3 ] && tail -n 1 cut.csv | grep -qE "${row}Write" && pass || { fail "log-cut"; cat cut.csv; }
# A last line without its line end: a whole row counts (its ID is not written
# again; the next row goes on a line of its own), a header cut short is
# written whole, and a text that is no log is refused untouched.
# NAME|TEXT|OPTIONS|EXIT|what it says|the ID1s of the rows after the run
whole='2026-12-13T08:35:10+00:00,0012340,current,Write Data To Pager Completion'
while IFS='|' read -r name text opts want said ids; do
  [ -z "$name" ] && continue
  printf '%b' "$text" >last.csv
  cp last.csv last-before.csv
  # shellcheck disable=SC2086
  check "last-$name" "$want" "$cli" rewrite b.psg --fast --port virtual --log last.csv $opts
  cat out.txt err.txt >said.txt
  [ -n "$said" ] && expect_in "last-$name" said.txt "$said"
  if [ "$want" -ne 0 ]; then same_file "last-$name-log" last.csv last-before.csv; continue; fi
  [ "$(head -n 1 last.csv)" = "time,id1,layout,outcome" ] && pass || { fail "last-$name: header"; cat last.csv; }
  [ "$(tail -n +2 last.csv | cut -d, -f2 | tr '\n' ' ')" = "$ids" ] && pass || { fail "last-$name: rows"; cat last.csv; }
  [ "$(tail -c 1 last.csv | od -An -c | tr -d ' ')" = '\n' ] && pass || { fail "last-$name: no line end"; cat last.csv; }
done <<EOF2
whole-row|time,id1,layout,outcome\n$whole|--count 1|2|ID1 0012340 was already written at 2026-12-13T08:35:10+00:00|
whole-row-resume|time,id1,layout,outcome\n$whole|--count 1 --auto-id 10 --resume|0|resuming at ID1 0012350|0012340 0012350 0012350 
row-cut-in-outcome|time,id1,layout,outcome\n${whole%Completion}|--count 1|0||0012340 0012340 
header-cut|time,id1,lay|--count 1|0||0012340 0012340 
whole-header|time,id1,layout,outcome|--count 1|0||0012340 0012340 
no-log|my precious notes|--count 1|2|last.csv, line 1: not a production log|
EOF2

# A log or trace this run created is removed again when nothing went into it:
# a refused start, a port that does not open, no room for the trace's header.
check gone-resume 2 "$cli" rewrite b.psg --fast --port virtual --log typo.csv --resume
expect_in gone-resume err.txt "--resume: production log typo.csv does not exist: nothing to resume"
check gone-port 2 "$cli" rewrite b.psg --fast --port virtual:memory=. --log gone-port.csv --trace gone-port.vcd
check gone-full 2 bash -c 'set -o pipefail; (ulimit -f 0; exec "$0" rewrite b.psg --fast --port virtual --count 1 --log gone-full.csv) 2>&1 | cat' "$cli"
check gone-trace 2 bash -c 'set -o pipefail; (ulimit -f 0; exec "$0" write b.psg --fast --port virtual --trace gone-trace.vcd) 2>&1 | cat' "$cli"
for f in typo.csv gone-port.csv gone-port.vcd gone-full.csv gone-trace.vcd; do
  [ -e "$f" ] && fail "$f left behind" || pass
done
# Out of descriptors (a small ulimit -n) at any step of the start: the run
# either goes (its log and trace whole) or is refused with exit 2, leaving
# neither file behind; never a file used without its lock.
# (Descriptors the test was started with, past the standard three, are
# closed first: the limit is on descriptor numbers.)
if [ -n "${ZELPAQ_TEST_SANITIZED:-}" ]; then
  echo "SKIP out of descriptors: the sanitizers' own checks need spare descriptors"
elif [ -n "${ZELPAQ_TEST_EMULATOR:-}" ]; then
  echo "SKIP out of descriptors: the emulator and its wrapper script need spare descriptors before the program starts"
else
  for limit in $(seq 4 12); do
    rm -f fds.csv fds.vcd
    bash -c 'for fd in /proc/$$/fd/*; do [ "${fd##*/}" -gt 2 ] && eval "exec ${fd##*/}>&-"; done
      ulimit -n "$1"; exec "$2" rewrite b.psg --fast --port virtual --count 1 --log fds.csv --trace fds.vcd' \
      bash "$limit" "$cli" >out.txt 2>err.txt
    got=$?
    if [ "$got" -eq 0 ]; then
      tail -n 1 fds.csv | grep -q ',Write Data To Pager Completion$' && grep -q '^\$enddefinitions' fds.vcd && pass ||
        fail "fds-$limit: ran without its files"
    else
      [ "$got" -eq 2 ] && grep -q "Too many open files" err.txt && pass || { fail "fds-$limit: exit $got"; cat err.txt; }
      for f in fds.csv fds.vcd; do [ -e "$f" ] && fail "fds-$limit: $f left behind" || pass; done
    fi
  done
  [ "$got" -eq 0 ] && pass || fail "fds: no limit let the run go"
fi

# Signals need to be sent once the program has its handlers, which /proc
# shows of the program itself only: under an emulator it shows the
# emulator's (see lib.sh).
if signals_seen "signals that stop pager work"; then
  # Every signal whose default would end the program stops pager work at once
  # with the pager off, its own outcome line and exit code 128 + N; the trace
  # has its header even when nothing can be caught (SIGKILL).
  while read -r verb sig; do
    [ -z "$verb" ] && continue
    want=$((128 + $(kill -l "$sig")))
    file=a.psg; [ "$verb" = read ] && file=r.psg
    "$cli" "$verb" "$file" --port virtual:absent --trace "sig-$sig.vcd" >out.txt 2>err.txt &
    pid=$!
    catching "$pid" "$([ "$sig" = KILL ] && echo TERM || echo "$sig")"
    kill "-$sig" "$pid"
    ended "$pid"; got=$?
    [ "$got" -eq "$want" ] && pass || { fail "$verb-$sig: exit $got, wanted $want"; cat err.txt; }
    grep -q '^\$enddefinitions \$end$' "sig-$sig.vcd" && pass || fail "$verb-$sig: trace without its header"
    [ "$sig" = KILL ] && continue
    last_line "$verb-$sig" "Stopped: the pager is off"
    power_off_at_end "$verb-$sig" "sig-$sig.vcd"
  done <<'EOF'
write USR1
write USR2
write ALRM
write VTALRM
write PROF
write RTMIN+3
read INT
read PWR
write KILL
EOF
  [ -e r.psg ] && fail "a stopped read wrote OUT" || pass

  # A signal the starter chose to ignore stays ignored.
  (trap '' USR1; exec "$cli" write a.psg --port virtual:absent --trace ign.vcd >out.txt 2>err.txt) &
  pid=$!
  catching "$pid" TERM
  kill -USR1 "$pid"; sleep 0.2
  kill -0 "$pid" 2>/dev/null && pass || fail "an ignored SIGUSR1 stopped the write"
  kill -TERM "$pid"; ended "$pid"

  # Under --json a stop is the object's outcome, with its exit code.
  "$cli" write a.psg --port virtual:absent --json >out.json 2>err.txt &
  pid=$!
  catching "$pid" TERM
  kill -TERM "$pid"
  ended "$pid"; got=$?
  [ "$got" -eq 143 ] && pass || fail "json-stop: exit $got"
  grep -q '"outcome": "Stopped: the pager is off"' out.json && grep -q '"exit": 143' out.json && pass ||
    { fail "json-stop: object"; cat out.json; }

  # A stopped pass is logged as "Stopped", never as a pager fault, and is no
  # failed pass: with a pager on the cable and --max-failures 1, a stop in the
  # middle of its write still ends the run as stopped.
  while IFS='|' read -r name port; do
    [ -z "$name" ] && continue
    rm -f stop.csv
    "$cli" rewrite a.psg --port "$port" --max-failures 1 --log stop.csv >out.txt 2>err.txt &
    pid=$!
    catching "$pid" TERM
    sleep 0.3  # into the pass
    kill -TERM "$pid"
    ended "$pid"; got=$?
    [ "$got" -eq 143 ] && pass || { fail "stopped-pass-$name: exit $got"; cat err.txt; }
    [ "$(wc -l <stop.csv)" -eq 3 ] && tail -n 1 stop.csv | grep -qE "${row}Stopped$" && pass ||
      { fail "stopped-pass-$name: row"; cat stop.csv; }
    grep -q "Fail" stop.csv err.txt && fail "stopped-pass-$name: reported as a pager fault" || pass
    grep -q "failed passes in a row" err.txt && fail "stopped-pass-$name: counted as a failure" || pass
  done <<'EOF'
absent|virtual:absent
present|virtual
EOF
fi

# A reader that went away: the exit code is the work's own result.
while IFS='|' read -r want args; do
  [ -z "$want" ] && continue
  eval "set -- $args"
  "$cli" "$@" 2>err.txt | head -c 1 >/dev/null
  got=${PIPESTATUS[0]}
  [ "$got" -eq "$want" ] && pass || { fail "pipe '$*': exit $got, wanted $want"; cat err.txt; }
done <<'EOF'
0|rewrite a.psg --fast --port virtual --auto-id 1 --count 3 --log pipe.csv
0|write a.psg --fast --port virtual
1|write a.psg --fast --port virtual:password=1234
EOF
[ "$(grep -c ',Write Data To Pager Completion$' pipe.csv)" -eq 3 ] && pass || fail "pipe: rows"

# What needs another user: a link laid by nobody in a shared folder, and a
# set-user-ID copy of the program started by nobody.
if $as_root; then
  chmod 711 "$work"
  mkdir -m 1777 shared
  printf 'victim\n' >victim.txt
  cp a.psg victim.psg
  for name in t.vcd l.csv m.bin i.psg; do
    target=victim.txt; [ "$name" = i.psg ] && target=victim.psg
    setpriv --reuid=nobody --regid=nogroup --clear-groups ln -s "$work/$target" "shared/$name"
  done
  refused_each foreign-link "is a link that another user owns" <<'EOF'
trace|write a.psg --fast --port virtual --trace shared/t.vcd
log|rewrite a.psg --fast --port virtual --count 1 --log shared/l.csv
memory|write a.psg --fast --port virtual:memory=shared/m.bin
image|set shared/i.psg id1=5
out|read shared/i.psg --fast --port virtual
EOF
  [ "$(cat victim.txt)" = victim ] && pass || fail "a foreign link was followed"
  # Files another user made in a shared folder are not written into (the
  # kernel's protected-regular rule), also as root; they stay as they were.
  setpriv --reuid=nobody --regid=nogroup --clear-groups sh -c 'umask 0; : >shared/f.vcd; : >shared/f.csv; cp a.psg shared/f.bin; cp a.psg shared/f.psg'
  refused_each foreign-file "belongs to another user in a shared folder" <<'EOF'
trace|write a.psg --fast --port virtual --trace shared/f.vcd
log|rewrite a.psg --fast --port virtual --count 1 --log shared/f.csv
memory|write a.psg --fast --port virtual:memory=shared/f.bin
image|set a.psg id1=5 -o shared/f.psg
out|read shared/f.psg --fast --port virtual
EOF
  for f in f.vcd f.csv; do [ -s "shared/$f" ] && fail "foreign-file: $f written" || pass; done
  same_file foreign-file-memory shared/f.bin a.psg
  same_file foreign-file-image shared/f.psg a.psg
  [ "$(stat -c %U shared/f.csv shared/f.psg | sort -u)" = nobody ] && pass || fail "foreign-file: owner changed"
  same_file foreign-link-image victim.psg a.psg
  ln -s "$work/victim.txt" shared/mine.vcd  # this user's own link is followed
  check own-link 0 "$cli" write a.psg --fast --port virtual --trace shared/mine.vcd

  mkdir -m 755 bin
  # LeakSanitizer cannot look into a set-group-ID process and ends it with
  # exit 1 after the refusal; with a sanitized build that case is judged by
  # its message alone.
  sanitized=false; grep -qa __asan_init "$cli" && sanitized=true
  for mode in 4755 2755 755; do
    cp "$cli" "bin/cli-$mode"; chmod "$mode" "bin/cli-$mode"
    want=2; [ "$mode" = 755 ] && want=0
    [ "$mode" = 2755 ] && $sanitized && want=1
    check "setid-$mode" "$want" setpriv --reuid=nobody --regid=nogroup --clear-groups "bin/cli-$mode" show a.psg
    [ "$mode" != 755 ] && expect_in "setid-$mode" err.txt "refusing to run set-user-ID or set-group-ID"
  done
  chmod 700 "$work"
else
  echo "SKIP foreign links and set-user-ID: these need root, setpriv, the user nobody and the program itself, not an emulator"
fi

finish
