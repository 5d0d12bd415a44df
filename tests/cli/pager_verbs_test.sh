#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# zelpaq-cli read/write/rewrite/ports against the virtual pager, run as a user
# would run them: outcomes, files, exit codes, signals.
cli=$1
source "$(dirname "$0")/lib.sh"

"$cli" new new.psg || exit 1
"$cli" set new.psg id1=12340 logo=TESTPAGER -o a.psg || exit 1

# A write, then a read of the same pager memory.
check write-current 0 "$cli" write a.psg --fast --port virtual:memory=cur.bin
last_line write-current "Write Data To Pager Completion"
same_file write-current-memory a.psg cur.bin
check read-current 0 "$cli" read b.psg --fast --port virtual:memory=cur.bin
last_line read-current "Reaad Data For Pager Completion"
expect_in read-current out.txt "answer 0x51"
same_file read-current-file a.psg b.psg

# A legacy pager keeps its own layout; a read brings it back with bytes 42-45
# from --base.
check write-legacy 0 "$cli" write a.psg --fast --port virtual:layout=legacy,memory=leg.bin
cmp -s -i 46:42 -n 82 a.psg leg.bin && cmp -s -n 42 a.psg leg.bin && pass || fail "legacy memory layout"
cp a.psg base.psg
printf '\x11\x22\x33\x44' | dd of=base.psg bs=1 seek=42 conv=notrunc status=none
check read-legacy 0 "$cli" read c.psg --fast --port virtual:layout=legacy,memory=leg.bin --base base.psg
expect_in read-legacy out.txt "legacy-layout pager (answer 0x41)"
same_file read-legacy-file base.psg c.psg
check read-legacy-default-base 0 "$cli" read d.psg --fast --port virtual:layout=legacy,memory=leg.bin
cmp -s -i 42:42 -n 4 new.psg d.psg && pass || fail "missing bytes from File > New's record"

# Failures: the pager's text as the last line, exit 1.
while IFS='|' read -r verb opts text; do
  [ -z "$verb" ] && continue
  file=a.psg; [ "$verb" = read ] && file=r.psg
  check "$verb-$opts" 1 "$cli" "$verb" "$file" --fast --port "virtual:$opts"
  last_line "$verb-$opts" "$text"
done <<'EOF'
write|password=1234|Password Error
read|password=1234|Password Error
write|absent|Pager Power ON Fail !
read|swap-checksum|Data Checksum Error !
write|swap-checksum|Data Checksum Error !
write|bad-store=5|Write Data To Pager Error !
write|flip=132|Data Checksum Error !
write|drop-after=10|Write Data To Pager Error !
read|drop-after=3|Send Command To Pager Error !
write|drop-after=200|Read Data For Pager Error !
EOF
[ -e r.psg ] && fail "a failed read must write no file" || pass

# A confirm spoilt on the wire (byte 265 of a write session) leaves the pager
# without the image while the write ends complete: nothing on the wire tells.
# --read-after reads the pager back after the write's cool-down and fails
# (exit 1) when it does not hold the image, saying where it differs.
"$cli" set a.psg id1=999 -o other.psg || exit 1
while IFS='|' read -r name want opts outcome said; do
  [ -z "$name" ] && continue
  eval "set -- $opts"
  check "read-after-$name" "$want" "$cli" "$@" --fast
  last_line "read-after-$name" "$outcome"
  [ -z "$said" ] || expect_in "read-after-$name" err.txt "$said"
  [ "$name" != held ] || expect_in read-after-held out.txt "read back: the pager holds the image written"
done <<'EOF'
held|0|write a.psg --port virtual:memory=ra.bin --read-after|Write Data To Pager Completion|
legacy|0|write a.psg --port virtual:layout=legacy,memory=ra-leg.bin --read-after|Write Data To Pager Completion|
spoilt|0|write other.psg --port virtual:memory=ra.bin,flip=265|Write Data To Pager Completion|
spoilt-read-back|1|write other.psg --port virtual:memory=ra.bin,flip=265 --read-after|Pager Does Not Hold The Image|zelpaq-cli: read back: byte 1 differs
rewrite|1|rewrite other.psg --port virtual:flip=265 --read-after --count 1 --max-failures 2 --log ra.csv|Pager Does Not Hold The Image|run ended: 2 failed passes in a row
EOF
same_file read-after-memory a.psg ra.bin
[ "$(cut -d, -f2- ra.csv)" = "$(printf 'id1,layout,outcome\n0000999,,Started (auto-ID step 0)\n0000999,current,Pager Does Not Hold The Image\n0000999,,Started (auto-ID step 0)\n0000999,current,Pager Does Not Hold The Image')" ] &&
  pass || { fail "read-after-rewrite: rows"; cat ra.csv; }
# --json: whether the pager was read back, and whether it held the image.
while IFS='|' read -r name want opts members; do
  [ -z "$name" ] && continue
  eval "set -- $opts"
  check "read-after-json-$name" "$want" "$cli" "$@" --fast --json
  got=$(jq -r '[.read_back, .read_back_matched, .outcome] | map(tostring) | join("|")' out.txt)
  [ "$got" = "$members" ] && pass || { fail "read-after-json-$name: $got"; cat out.txt; }
  [ "$name" != spoilt ] || expect_in read-after-json-spoilt out.txt '"error": "read back: byte 0 differs'
done <<'EOF'
held|0|write a.psg --port virtual --read-after|true|true|Write Data To Pager Completion
spoilt|1|write a.psg --port virtual:flip=265 --read-after|true|false|Pager Does Not Hold The Image
not-asked|0|write a.psg --port virtual:flip=265|false|null|Write Data To Pager Completion
write-failed|1|write a.psg --port virtual:password=1234 --read-after|false|null|Password Error
EOF
check read-after-json-rewrite 0 "$cli" rewrite a.psg --fast --port virtual --count 1 --read-after --json
[ "$(jq -r '[.read_after, .written] | map(tostring) | join("|")' out.txt)" = "true|1" ] && pass ||
  { fail "read-after-json-rewrite"; cat out.txt; }

# A virtual pager whose memory file cannot be saved mid-pass (a file-size
# limit, a file made unwritable) fails the pass: exit 1, the outcome line, the
# log row and the reason, and the file keeps the pager's last record. (The
# limit holds for the program only: its lines go through a pipe.)
"$cli" write a.psg --fast --port virtual:memory=kept.bin >/dev/null || fail "kept.bin"
"$cli" set a.psg id1=999 -o kept.psg || exit 1
check memory-full 1 bash -c 'set -o pipefail; (ulimit -f 0; exec "$0" write kept.psg --fast --port virtual:memory=kept.bin) 2>&1 | cat' "$cli"
expect_in memory-full out.txt "Send Command To Pager Error !"
expect_in memory-full out.txt "zelpaq-cli: the virtual pager cannot save its memory file kept.bin: File too large"
same_file memory-full-kept a.psg kept.bin
chmod 444 kept.bin
if [ "$(id -u)" -ne 0 ] || chattr +i kept.bin 2>/dev/null; then
  check memory-not-saved 1 "$cli" rewrite kept.psg --fast --port virtual:memory=kept.bin --count 2 --log kept.csv
  last_line memory-not-saved "Send Command To Pager Error !"
  expect_in memory-not-saved err.txt "run ended: the virtual pager cannot save its memory file kept.bin"
  [ "$(cut -d, -f2- kept.csv)" = "$(printf 'id1,layout,outcome\n0000999,,Started (auto-ID step 0)\n0000999,current,Send Command To Pager Error !')" ] &&
    pass || { fail "memory-not-saved: rows"; cat kept.csv; }
  chattr -i kept.bin 2>/dev/null
  same_file memory-not-saved-kept a.psg kept.bin
else
  echo "SKIP a memory file that cannot be saved: root here, and chattr +i is refused"
fi
chmod 644 kept.bin
check ignore-closing 0 "$cli" write a.psg --fast --port virtual:ignore-closing
check timing-lenient 0 "$cli" write a.psg --fast --port virtual:timing=lenient
check password-option 0 "$cli" write a.psg --fast --port virtual:password=1234 --password 1234
check password-variable 0 env ZELPAQ_PROG_PASSWORD=1234 "$cli" write a.psg --fast --port virtual:password=1234
check password-option-wins 0 env ZELPAQ_PROG_PASSWORD=1111 "$cli" write a.psg --fast --port virtual:password=1234 --password 1234

# Bad usage or input: exit 2 with a message naming the culprit.
check unknown-port 2 "$cli" write a.psg --port com1
expect_in unknown-port err.txt "com1"
check unknown-option 2 "$cli" write a.psg --fast --port virtual:colour=red
expect_in unknown-option err.txt "colour"
check fast-real-port 2 "$cli" write a.psg --fast --port lpt1
expect_in fast-real-port err.txt "--fast"
check bad-password 2 "$cli" write a.psg --fast --port virtual --password 12345
grep -q 12345 err.txt && fail "bad-password: the password is echoed" || pass
check bad-password-variable 2 env ZELPAQ_PROG_PASSWORD=12x "$cli" write a.psg --fast --port virtual
expect_in bad-password-variable err.txt "ZELPAQ_PROG_PASSWORD"
grep -q "using the default" err.txt && fail "bad-password-variable: says it goes on, but stops" || pass
check empty-password 2 "$cli" write a.psg --fast --port virtual --password ""
check missing-file 2 "$cli" write nothere.psg --fast --port virtual
head -c 100 a.psg > short.psg
check short-file 2 "$cli" write short.psg --fast --port virtual
expect_in short-file err.txt "short.psg"
check bad-auto-id 2 "$cli" rewrite a.psg --fast --port virtual --auto-id 10000
# A trace opens in a logic-analyser tool, where one is installed.
check write-traced 0 "$cli" write a.psg --fast --port virtual --trace w.vcd
if command -v sigrok-cli >/dev/null; then
  sigrok-cli -I vcd -i w.vcd --show >sigrok.txt 2>&1 && pass || { fail "sigrok-cli refused w.vcd"; cat sigrok.txt; }
  expect_in write-traced sigrok.txt "Channels: 6"
fi
check trace-not-created 2 "$cli" write a.psg --fast --port virtual --trace nodir/t.vcd
expect_in trace-not-created err.txt "nodir/t.vcd: No such file or directory"

# A trace that cannot be written whole fails the command (exit 1, said, and
# the JSON's error), after the pager's outcome, which stands. A file size
# limit fills the disk after the header (1 KiB), without root.
while IFS='|' read -r name outcome args; do
  eval "set -- $args"
  check "trace-not-written-$name" 1 bash -c 'ulimit -f 1; exec "$0" "$@"' "$cli" "$@" --fast --trace "full-$name.vcd"
  expect_in "trace-not-written-$name" err.txt \
    "--trace: cannot write the line trace full-$name.vcd: File too large; the trace is incomplete"
  if [ "$name" = json ]; then
    [ "$(jq -r '.outcome + "|" + .error' out.txt)" = "$outcome|--trace: cannot write the line trace full-json.vcd: File too large; the trace is incomplete" ] &&
      pass || { fail "trace-not-written-json: outcome and error"; cat out.txt; }
  else
    last_line "trace-not-written-$name" "$outcome"
  fi
done <<'EOF'
write|Write Data To Pager Completion|write a.psg --port virtual
read|Reaad Data For Pager Completion|read full-read.psg --port virtual
rewrite|Write Data To Pager Completion|rewrite a.psg --port virtual --count 1
json|Write Data To Pager Completion|write a.psg --port virtual --json
EOF

# A port this machine cannot use ends at once with exit 3 and the reason.
for port in lpt1 /dev/parport97; do
  start=$(date +%s%N)
  check "no-port-$port" 3 "$cli" write a.psg --port "$port"
  [ "$(ms_since "$start")" -lt 2000 ] && pass || fail "no-port-$port took $(ms_since "$start") ms"
  grep -qE "0x378|lpt1|parport97" err.txt && pass || { fail "no-port-$port: reason"; cat err.txt; }
done
check ports 0 "$cli" ports

# Production run: three pagers from ID1 12340 in steps of 10, logged.
cp a.psg keep.psg
check rewrite-count 0 "$cli" rewrite a.psg --fast --port virtual:memory=run.bin --auto-id 10 --count 3 --log run.csv
expect_in rewrite-count out.txt "ID1 0012340"
expect_in rewrite-count out.txt "ID1 0012360"
expect_in rewrite-count out.txt "next ID1 0012370"
last_line rewrite-count "Write Data To Pager Completion"
same_file rewrite-keeps-file a.psg keep.psg
[ "$(grep -c '^time,id1,layout,outcome$' run.csv)" -eq 1 ] && pass || fail "log header once"
# Each pass: its row before the pager is touched, then its outcome.
[ "$(wc -l < run.csv)" -eq 7 ] && pass || { fail "log lines"; cat run.csv; }
[ "$(grep -c ',,Started$' run.csv)" -eq 3 ] && pass || { fail "log rows of passes under way"; cat run.csv; }
grep -qE '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2},0012350,current,Write Data To Pager Completion$' run.csv \
  && pass || { fail "log line form"; cat run.csv; }
expect_in rewrite-count out.txt "3 pagers written, 0 failed passes; last ID1 0012360, next ID1 0012370;"
expect_in rewrite-count out.txt "production log: run.csv"

# The log is the run's memory: IDs it shows written are not written again.
# NAME|EXIT|FILE|OPTIONS|what stdout or stderr says|ID1s the run wrote. --resume
# goes on after the last row showing a pager written.
"$cli" set a.psg id1=12330 -o before.psg || exit 1
"$cli" set a.psg id1=12335 -o between.psg || exit 1
while IFS='|' read -r name want file opts said written; do
  [ -z "$name" ] && continue
  rows=$(wc -l < run.csv)
  # shellcheck disable=SC2086
  check "$name" "$want" "$cli" rewrite "$file" --fast --port virtual:memory=run.bin --log run.csv $opts
  grep -qF -- "$said" out.txt err.txt && pass || { fail "$name: '$said' not said"; cat out.txt err.txt; }
  got=$(tail -n +"$((rows + 1))" run.csv | grep -v ',Started$' | cut -d, -f2 | tr '\n' ' ')
  [ "$got" = "$written" ] && pass || fail "$name: wrote '$got', wanted '$written'"
done <<'EOF2'
same-start|2|a.psg|--auto-id 10 --count 1|ID1 0012340 was already written at 20|
mid-run|1|before.psg|--auto-id 10 --count 3|run ended: ID1 0012340 was already written at|0012330 
between|0|between.psg|--auto-id 10 --count 3|3 pagers written|0012335 0012345 0012355 
resume|0|a.psg|--auto-id 10 --count 2 --resume|resuming at ID1 0012365, after ID1 0012355|0012365 0012375 
resume-again|0|a.psg|--auto-id 10 --count 1 --resume|resuming at ID1 0012385|0012385 
EOF2
check resume-no-log 2 "$cli" rewrite a.psg --fast --port virtual --resume
# A refused start leaves its log as it was, byte for byte: no header goes
# into an empty one, no row cut short is cut off.
# NAME|LOG TEXT|OPTIONS|what stderr says
while IFS='|' read -r name text opts said; do
  [ -z "$name" ] && continue
  printf '%b' "$text" >refused.csv
  cp refused.csv refused-before.csv
  # shellcheck disable=SC2086
  check "refused-$name" 2 "$cli" rewrite a.psg --fast --port virtual $opts --log refused.csv
  expect_in "refused-$name" err.txt "$said"
  same_file "refused-$name-log" refused.csv refused-before.csv
done <<'EOF2'
resume-empty||--resume|shows no pager written: nothing to resume
resume-range-end|time,id1,layout,outcome\nT,2097150,current,Write Data To Pager Completion\n|--auto-id 5 --resume|ID1 2097150 was the last ID written
duplicate|time,id1,layout,outcome\nT,0012340,current,Write Data To Pager Completion\nT,00|--count 1|ID1 0012340 was already written at T
EOF2
printf 'not,a,log\n' > other.csv
check not-a-log 2 "$cli" rewrite a.psg --fast --port virtual --log other.csv
expect_in not-a-log err.txt "other.csv, line 1: not a production log"

# An auto-ID step of 0 writes one ID into every pager, each pass in the log;
# a later run with step 0 may go on with it, a run with a step may not.
check step-zero 0 "$cli" rewrite a.psg --fast --port virtual --count 3 --log zero.csv
[ "$(tail -n +2 zero.csv | cut -d, -f2,4 | sort | uniq -c | tr -s ' ' | tr '\n' '|')" = \
  ' 3 0012340,Started (auto-ID step 0)| 3 0012340,Write Data To Pager Completion|' ] && pass || { fail "step-zero: rows"; cat zero.csv; }
check step-zero-resume 0 "$cli" rewrite a.psg --fast --port virtual --count 1 --log zero.csv --resume
expect_in step-zero-resume out.txt "resuming at ID1 0012340, the last the log shows written (an auto-ID step of 0 writes it into every pager)"
check step-zero-then-a-step 2 "$cli" rewrite a.psg --fast --port virtual --auto-id 10 --count 1 --log zero.csv
expect_in step-zero-then-a-step err.txt "ID1 0012340 was already written at"
# --resume with ID1 disabled says what is so, whatever the step.
"$cli" set a.psg id1_enabled=false -o off.psg || exit 1
check resume-id1-off 2 "$cli" rewrite off.psg --fast --port virtual --auto-id 10 --log zero.csv --resume
expect_in resume-id1-off err.txt "--resume: ID1 is disabled in FILE, so the run hands out no IDs to go on after"
grep -q "step of 0" err.txt && fail "resume-id1-off: speaks of a step of 0" || pass

# write --log: one pager, its rows as a pass's; an ID the log shows written
# is refused before the pager is touched, by write and rewrite alike.
"$cli" set a.psg id1=4711 -o w.psg || exit 1
check write-log 0 "$cli" write w.psg --fast --port virtual:memory=w.bin --log w.csv
[ "$(cut -d, -f2- w.csv | tr '\n' '|')" = 'id1,layout,outcome|0004711,,Started|0004711,current,Write Data To Pager Completion|' ] &&
  pass || { fail "write-log: rows"; cat w.csv; }
cp w.csv w-before.csv
for verb in write rewrite; do
  check "$verb-log-again" 2 "$cli" "$verb" w.psg --fast --port virtual:memory=w2.bin --log w.csv
  expect_in "$verb-log-again" err.txt "ID1 0004711 was already written at"
  [ -e w2.bin ] && fail "$verb-log-again: the pager was touched" || pass
  same_file "$verb-log-again-log" w.csv w-before.csv
done

# A kill between the pager's store and the pass's outcome row (a second
# passes between them): the log shows the pass under way, so the ID counts as
# written and --resume goes on after it, saying why.
"$cli" rewrite a.psg --port virtual:memory=kill.bin --auto-id 10 --log kill.csv >out.txt 2>err.txt &
pid=$!
stored() { [ "$(od -An -tx1 -N3 kill.bin 2>/dev/null | tr -d ' \n')" = 003034 ]; }
for _ in $(seq 1000); do stored && break; sleep 0.01; done
kill -KILL "$pid"; ended "$pid"
stored && pass || fail "kill: the pager does not hold ID1 0012340"
[ "$(tail -n 1 kill.csv | cut -d, -f2-)" = '0012340,,Started' ] && pass || { fail "kill: last row"; cat kill.csv; }
check kill-again 2 "$cli" rewrite a.psg --fast --port virtual --auto-id 10 --count 1 --log kill.csv
expect_in kill-again err.txt "ID1 0012340 may be in a pager: a pass that writes it started at"
check kill-resume 0 "$cli" rewrite a.psg --fast --port virtual --auto-id 10 --count 1 --log kill.csv --resume
expect_in kill-resume out.txt "resuming at ID1 0012350, after ID1 0012340 (the last the log shows: its pass has no outcome, so it may be in a pager)"

# The status line fits the terminal's width, narrow or wide, and shows the
# pause after a pager; a terminal without cursor control (TERM=dumb) gets no
# escape sequences. The drawings of the line are the pieces of each output
# line before its last carriage return.
for case in "xterm 40" "xterm 120" "dumb 40"; do
  read -r term cols <<<"$case"
  TERM=$term script -qec "stty cols $cols; '$cli' rewrite a.psg --fast --port virtual --auto-id 1 --count 2" /dev/null \
    >tty.txt 2>&1
  awk '{ sub(/\r$/, ""); n = split($0, piece, "\r"); for (i = 1; i < n; i++) print piece[i] }' tty.txt |
    sed 's/\x1b\[K//g' | grep -E 'next|swap' >drawn.txt
  widest=$(awk '{ if (length > m) m = length } END { print m + 0 }' drawn.txt)
  [ "$widest" -ge 10 ] && [ "$widest" -lt "$cols" ] && pass || { fail "status-$term-$cols: $widest columns"; cat -v tty.txt; }
  grep -q 'next' drawn.txt && grep -q 'swap the pager now: 4 s' drawn.txt && pass ||
    { fail "status-$term-$cols: no next ID1 or pause"; cat -v tty.txt; }
  if [ "$term" = dumb ]; then grep -q $'\x1b' tty.txt && fail "status-dumb: escape sequences" || pass; fi
  [ "$cols" -eq 120 ] && expect_in "status-wide" drawn.txt "1 pager written, 0 failed passes; last ID1 0012340, next ID1 0012341;"
done

# Runs that end: a refused password at once, failures in a row, the end of the
# ID range; each pass said, exit 1. The reason is said whole, as its own line
# on stderr, and under --json it is the object's "error".
"$cli" set a.psg id1=2097140 -o top.psg || exit 1
while IFS='|' read -r name opts said npasses; do
  [ -z "$name" ] && continue
  # shellcheck disable=SC2086
  check "$name-json" 1 timeout 20 "$cli" rewrite $opts --fast --json
  expect_in "$name-json" out.txt "\"error\": \"$said\""
  # shellcheck disable=SC2086
  check "$name" 1 timeout 20 "$cli" rewrite $opts --fast --log "$name.csv"
  grep -qxF -- "zelpaq-cli: $said" err.txt && pass || { fail "$name: no line 'zelpaq-cli: $said'"; cat err.txt; }
  [ "$(($(wc -l < "$name.csv") - 1))" -eq "$((2 * npasses))" ] && pass || { fail "$name: log rows"; cat "$name.csv"; }
  [ "$(grep -c '^pass [0-9]*: \|^pager [0-9]* written' out.txt err.txt | awk -F: '{s+=$2} END {print s}')" -eq "$npasses" ] \
    && pass || { fail "$name: each pass said"; cat out.txt err.txt; }
  [ "$name" = password-stop ] && last_line "$name" "Password Error"
  [ "$name" = range-end ] && expect_in "$name" out.txt "last ID1 2097150, next ID1 none"
done <<'EOF2'
password-stop|a.psg --port virtual:password=1234|run ended: the pager refused the programming password; every pager of the batch would refuse it too|1
max-failures|a.psg --port virtual:password=1234 --keep-going --max-failures 3|run ended: 3 failed passes in a row|3
bad-pager|a.psg --port virtual:bad-store=5 --max-failures 2|run ended: 2 failed passes in a row|2
range-end|top.psg --port virtual --auto-id 5|run ended: ID1 2097150 was the last ID written: the next one (2097155) would be outside 0 to 2097151, and wrapping would repeat IDs already written|3
EOF2
# A run whose --count is met by the last ID of the range ended as asked: no
# reason beside it, on stderr or in --json.
"$cli" set a.psg id1=2097151 -o last.psg || exit 1
check count-at-range-end 0 "$cli" rewrite last.psg --fast --port virtual --auto-id 1 --count 1 --json
expect_in count-at-range-end out.txt '"error": null'
[ -s err.txt ] && { fail "count-at-range-end: said on stderr"; cat err.txt; } || pass

# Ctrl+C ends a run after its pass and pause; the port ends idle. A run that
# wrote no pager failed (exit 1); one that wrote some did its work (exit 0).
# SIGTERM stops it at once: its own outcome and exit code, 128 + 15.
"$cli" rewrite a.psg --fast --port virtual:absent --trace int.vcd >out.txt 2>err.txt &
pid=$!
for _ in $(seq 100); do grep -q "pass 1" err.txt && break; sleep 0.05; done
kill -INT "$pid"
ended "$pid"; got=$?
[ "$got" -eq 1 ] && pass || fail "ctrl-c exit $got"
expect_in ctrl-c out.txt "0 pagers written, 0 failed passes; last ID1 none, next ID1 0012340;"
grep -qxF "zelpaq-cli: run ended: stopped before any pager was written" err.txt && pass || { fail "ctrl-c: no reason"; cat err.txt; }
last_line ctrl-c "Pager Power ON Fail !"
power_off_at_end ctrl-c int.vcd
for case in "INT 0 Write Data To Pager Completion" "TERM 143 Stopped: the pager is off"; do
  read -r sig want outcome <<<"$case"
  "$cli" rewrite a.psg --fast --port virtual --trace "written-$sig.vcd" >out.txt 2>err.txt &
  pid=$!
  for _ in $(seq 100); do grep -q "pager 1 written" out.txt && break; sleep 0.05; done
  kill "-$sig" "$pid"
  ended "$pid"; got=$?
  [ "$got" -eq "$want" ] && pass || fail "written-$sig: exit $got"
  grep -qE '^[1-9][0-9]* pagers? written, [0-9]+ failed pass(es)?; last ID1 [0-9]{7}, next ID1' out.txt && pass || { fail "written-$sig: count"; cat out.txt; }
  last_line "written-$sig" "$outcome"
  power_off_at_end "written-$sig" "written-$sig.vcd"
done

# A second Ctrl+C, SIGTERM, a hang-up (closed terminal, dropped SSH session)
# or SIGQUIT ends at once (the absent pager's power-up would hold the pass for
# four seconds), also with the port idle, and says so once it is: its own
# outcome line and exit code 128 + the signal's number, as a shell reports it.
for case in "twice 130" "TERM 143" "HUP 129" "QUIT 131"; do
  read -r how want <<<"$case"
  "$cli" rewrite a.psg --port virtual:absent --trace "$how.vcd" >out.txt 2>err.txt &
  pid=$!
  catching "$pid" TERM
  start=$(date +%s%N)
  if [ "$how" = twice ]; then
    kill -INT "$pid"
    for _ in $(seq 40); do grep -q "Stopping after" err.txt && break; sleep 0.05; done
    kill -INT "$pid"
  else
    kill "-$how" "$pid"
  fi
  ended "$pid"; got=$?
  [ "$got" -eq "$want" ] && pass || fail "$how: exit $got"
  [ "$(ms_since "$start")" -lt 3000 ] && pass || fail "$how took $(ms_since "$start") ms"
  power_off_at_end "$how" "$how.vcd"
  last_line "$how" "Stopped: the pager is off"
done

# A reader that goes away (a closed pipe) does not end the pager work.
"$cli" rewrite a.psg --fast --port virtual --auto-id 1 --count 20 --log pipe.csv 2>err.txt | head -c 1 >/dev/null
[ "$(grep -c ',Write Data To Pager Completion$' pipe.csv)" -eq 20 ] && pass || { fail "closed pipe"; cat pipe.csv err.txt; }

# Under nohup a hang-up is ignored and the run goes on.
nohup "$cli" rewrite a.psg --port virtual:absent --trace nohup.vcd >out.txt 2>err.txt &
pid=$!
catching "$pid" TERM
kill -HUP "$pid"
sleep 0.2
kill -0 "$pid" 2>/dev/null && pass || fail "nohup: a hang-up ended the run"
kill -TERM "$pid"
ended "$pid"
power_off_at_end nohup nohup.vcd

finish
