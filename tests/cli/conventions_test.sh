#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# zelpaq-cli's command-line conventions, run as a user or a script runs them:
# `-` for the standard streams, the keys' names and words, the logo's bytes,
# codes without a name, JSON for scripts, -V and -v, --quiet/--verbose and usage.
cli=$1
source "$(dirname "$0")/lib.sh"

"$cli" new a.psg || exit 1
"$cli" set a.psg id1=12340 logo=STREAMS -o s.psg || exit 1
head -c 100 a.psg >short.psg
head -c 129 /dev/zero >long.psg

# --- `-`: standard input for images read, standard output for images
# written. NAME|EXIT|STDIN|COMMAND|what stdout or stderr says. `out.txt`
# holds stdout, which must be the image where one is written.
while IFS='|' read -r name want input options said; do
  [ -z "$name" ] && continue
  read -r -a argv <<<"$options"
  if [ "$input" = - ]; then check "$name" "$want" "$cli" "${argv[@]}" </dev/null
  else check "$name" "$want" "$cli" "${argv[@]}" <"$input"; fi
  [ -z "$said" ] || grep -qF -- "$said" out.txt err.txt && pass || { fail "$name: '$said' not said"; cat out.txt err.txt; }
done <<'EOF2'
show-stdin|0|s.psg|show -|STREAMS
show-json-stdin|0|s.psg|show --json -|"id1": 12340
diff-stdin-a|1|s.psg|diff - a.psg|id1                    12340 -> 1234567
diff-stdin-b|1|s.psg|diff a.psg -|id1                    1234567 -> 12340
diff-both-stdin|2|s.psg|diff - -|A and B are both standard input
write-stdin|0|s.psg|write - --fast --port virtual:memory=wmem.bin|standard input written: current-layout pager, ID1 0012340
rewrite-stdin|0|s.psg|rewrite - --fast --port virtual --count 2 --auto-id 1|last ID1 0012341
stdin-short|2|short.psg|show -|standard input: 100 bytes; an image has exactly 128
stdin-long|2|long.psg|write - --fast --port virtual|standard input: more than 128 bytes; an image has exactly 128
stdin-empty|2|-|show -|standard input: 0 bytes
stdin-device|2|/dev/zero|show -|standard input: more than 128 bytes
file-named-dash|2|s.psg|show ./-|cannot open ./-: No such file or directory
EOF2
# Through a pipe, which a file name is refused for.
cat s.psg | "$cli" show - >out.txt 2>err.txt && pass || fail "show - from a pipe"
expect_in show-pipe out.txt STREAMS

# Images to standard output: exactly the 128 bytes, nothing else there.
check new-stdout 0 "$cli" new -
same_file new-stdout out.txt a.psg
check set-stdout 0 "$cli" set s.psg logo=PIPED -o -
"$cli" set s.psg logo=PIPED -o piped.psg && same_file set-stdout out.txt piped.psg
same_file "set -o - leaves FILE" s.psg <("$cli" set a.psg id1=12340 logo=STREAMS -o - )
check set-filter 0 "$cli" set - logo=PIPED <s.psg
same_file set-filter out.txt piped.psg
check read-stdout 0 "$cli" read - --fast --port virtual:memory=wmem.bin
same_file read-stdout out.txt s.psg
expect_in read-stdout err.txt "standard output: current-layout pager (answer 0x51), ID1 0012340"
expect_in read-stdout err.txt "Reaad Data For Pager Completion"
check read-stdout-json 2 "$cli" read - --json --fast --port virtual
expect_in read-stdout-json err.txt "both use standard output"
# A pipeline: a new image, changed, written, read back, compared.
"$cli" new - | "$cli" set - id1=777 logo=PIPE -o - | "$cli" write - --fast --port virtual:memory=pipe.bin >/dev/null 2>&1 &&
  "$cli" read - --fast --port virtual:memory=pipe.bin 2>/dev/null | "$cli" show - | grep -q '^id1  *777$' && pass ||
  fail "pipeline new | set | write, read | show"
# Written whole or a failure: a closed pipe or a full disk is said, exit 1.
# The reader closes its end before the writer starts, so the write always meets it.
rm -f reader-gone
(while [ ! -e reader-gone ]; do sleep 0.01; done; exec "$cli" new - 2>err.txt) | { exec 0<&-; : >reader-gone; }
got=${PIPESTATUS[0]}
[ "$got" -eq 1 ] && pass || fail "new - into a closed pipe: exit $got"
expect_in closed-pipe err.txt "cannot write the image to standard output: Broken pipe"
# A closed standard output takes nothing, as for cat >&-: exit 1, said.
while IFS='|' read -r name said args; do
  eval "set -- $args"
  "$cli" "$@" >&- 2>err.txt
  got=$?
  [ "$got" -eq 1 ] && pass || fail "closed-stdout-$name: exit $got, wanted 1"
  expect_in "closed-stdout-$name" err.txt "$said"
done <<'EOF'
new|cannot write the image to standard output: Bad file descriptor|new -
show|cannot write standard output: Bad file descriptor|show a.psg
show-json|cannot write standard output: Bad file descriptor|show a.psg --json
keys|cannot write standard output: Bad file descriptor|keys
EOF
# A pipe named as a file is refused as one, pointing to `-`.
"$cli" new /dev/stdout 2>err.txt | cat >/dev/null
got=${PIPESTATUS[0]}
[ "$got" -eq 2 ] && pass || fail "new /dev/stdout into a pipe: exit $got, wanted 2"
expect_in stdout-pipe err.txt "cannot save /dev/stdout: a FIFO, not a regular file; use - for standard output"
if [ -w /dev/full ]; then
  check new-full 1 sh -c "'$cli' new - >/dev/full"
  expect_in new-full err.txt "cannot write the image to standard output: No space left on device"
  check read-full 1 sh -c "'$cli' read - --fast --port virtual:memory=wmem.bin >/dev/full"
  expect_in read-full err.txt "the record read is kept in"
fi
# A terminal is neither read nor written an image: refused at once (a hang
# fails by the time-out), with the reason. `script` gives the terminal.
if command -v script >/dev/null && script -qec true /dev/null >/dev/null 2>&1; then
  while IFS='|' read -r name options said; do
    [ -z "$name" ] && continue
    timeout 10 script -qec "'$cli' $options" /dev/null </dev/null >out.txt 2>&1
    got=$?
    [ "$got" -eq 2 ] && pass || fail "terminal-$name: exit $got, wanted 2"
    expect_in "terminal-$name" out.txt "$said"
  done <<'EOF2'
new|new -|standard output is a terminal
read|read - --fast --port virtual|standard output is a terminal
show|show -|standard input is a terminal
EOF2
else
  echo "SKIP images and terminals: script cannot give a terminal here"
fi
# Standard streams meet the overlap checks as the files behind them.
check overlap-stdout-trace 2 "$cli" read - --fast --port virtual --trace /dev/stdout
expect_in overlap-stdout-trace err.txt "OUT (standard output) and --trace (/dev/stdout) are the same file"
check overlap-stdin-memory 2 "$cli" write - --fast --port virtual:memory=wmem.bin <wmem.bin
expect_in overlap-stdin-memory err.txt "FILE (standard input) and --port memory= (wmem.bin) are the same file"
check overlap-stdin-out 0 "$cli" read - --fast --port virtual --base - <a.psg

# --- Keys: any letter case, booleans in the usual words, the closest keys
# named for an unknown one, and `keys` listing them all from the field table.
while IFS='|' read -r name want assignment said; do
  [ -z "$name" ] && continue
  check "key-$name" "$want" "$cli" set a.psg "$assignment" -o k.psg
  if [ "$want" -eq 0 ]; then "$cli" show k.psg >out.txt; expect_in "key-$name" out.txt "$said"
  else expect_in "key-$name" err.txt "$said"; fi
done <<'EOF2'
upper-key|0|ID1=5|id1                    5
mixed-bool|0|rf_inverse=True|rf_inverse             true
yes|0|two_line=yes|two_line               true
off|0|test_mode=OFF|test_mode              false
language|0|Language=ENGLISH|language               English
look-alike|2|idl=5|idl: no such key; did you mean id1?
typo|2|langauge=English|did you mean language?
far|2|colour=red|colour: no such key (zelpaq-cli keys lists them)
bad-bool|2|rf_inverse=maybe|true, false, yes, no, on, off, 1 or 0
EOF2
check keys 0 "$cli" keys
for key in $("$cli" show --json a.psg | sed -n 's/^  "\([a-z0-9_]*\)": [^{]*$/\1/p' | grep -vx raw); do
  grep -q "^$key " out.txt && pass || fail "keys: $key not listed"
done
expect_in keys-range out.txt "0-2097151"
expect_in keys-choices out.txt "Chinese, English, Russian"
expect_in keys-logo out.txt "\\xNN"
"$cli" set --help >help.txt
expect_in set-help help.txt "lcd_level"

# Port names and virtual pager options in any case (a file name keeps its own).
while IFS='|' read -r name want port; do
  [ -z "$name" ] && continue
  check "port-$name" "$want" "$cli" write a.psg --fast --port "$port"
done <<'EOF2'
virtual-upper|0|VIRTUAL
virtual-options|0|Virtual:Layout=Legacy,Timing=LENIENT
memory-name-kept|0|virtual:MEMORY=Mem.bin
lpt-upper|2|LPT1
raw-upper|2|RAW:0x378
unknown|2|LPT9
EOF2
[ -e Mem.bin ] && pass || fail "memory=Mem.bin: the file name lost its case"
check lpt-upper-fast 2 "$cli" write a.psg --fast --port LPT1
expect_in lpt-upper-fast err.txt "--fast runs only the virtual pager"
check lpt-upper-real 3 "$cli" write a.psg --port LPT1

# --- The logo: 14 bytes of the pager's character set.
check logo-utf8 2 "$cli" set a.psg "logo=Ünïcode"
expect_in logo-utf8 err.txt "logo: 'Ü' is not printable ASCII"
expect_in logo-utf8 err.txt "as \\xNN"
check logo-backslash 2 "$cli" set a.psg 'logo=a\b'
expect_in logo-backslash err.txt '\x5c'
check logo-zero 0 "$cli" set a.psg 'logo=\x00ABC\x5c' -o z.psg
check show-zero 0 "$cli" show z.psg
expect_in show-zero out.txt 'logo                   \x00ABC\x5c         '
check show-zero-json 0 "$cli" show --json z.psg
expect_in show-zero-json out.txt '"logo": "\\x00ABC\\x5c         "'
check diff-zero 1 "$cli" diff a.psg z.psg
expect_in diff-zero out.txt 'logo                   ALPHA-NUMERI   -> \x00ABC\x5c         '
check diff-zero-json 1 "$cli" diff --json a.psg z.psg
expect_in diff-zero-json out.txt '"b": "\\x00ABC\\x5c         "'

# --- Values with no name: their code beside them, in every form.
cp a.psg codes.psg
printf '\x39\x05' | dd of=codes.psg bs=1 seek=38 conv=notrunc status=none
# Digits with a nibble above 9 are no value set takes: the minutes, the password.
printf '\x0c\x9e' | dd of=codes.psg bs=1 seek=29 conv=notrunc status=none
check show-codes 0 "$cli" show codes.psg
expect_in show-codes out.txt "language               unknown (code 0x39)"
expect_in show-codes out.txt "baud                   unknown (code 0x05)"
expect_in show-codes out.txt "password               unknown (code 0x919E)"
expect_in show-codes out.txt "unread_alarm           unknown (code 0x0C)"
check show-codes-json 0 "$cli" show --json codes.psg
expect_in show-codes-json out.txt '"language": null'
expect_in show-codes-json out.txt '"password": null'
# (The built-in image's sequential time byte, 0x30, shows as 0 and so has its code too.)
tr -d ' \n' <out.txt | grep -qF '"codes":{"language":57,"password":37278,"unread_alarm":12,"sequential_time":48,"baud":5}' &&
  pass || fail "show --json: codes"
check diff-codes 1 "$cli" diff a.psg codes.psg
expect_in diff-codes out.txt "language               English -> unknown (code 0x39)"
check diff-codes-json 1 "$cli" diff --json a.psg codes.psg
tr -d ' \n' <out.txt | grep -qF '{"key":"baud","a":1200,"b":null,"b_code":5}' && pass || fail "diff --json: code"

# Bits a value does not show (what write would send, set would not): the code too.
cp a.psg hidden.psg
printf '\x2d' | dd of=hidden.psg bs=1 seek=46 conv=notrunc status=none
check show-hidden 0 "$cli" show hidden.psg
expect_in show-hidden out.txt "lcd_level              13 (stored as 0x2D)"
check show-hidden-json 0 "$cli" show --json hidden.psg
tr -d ' \n' <out.txt | grep -qF '"lcd_level":13,' && tr -d ' \n' <out.txt | grep -qF '"sequential_time":48,"lcd_level":45}' &&
  pass || fail "show --json: a hidden code"
"$cli" set -o shown.psg hidden.psg lcd_level=13 2>/dev/null
check diff-hidden 1 "$cli" diff hidden.psg shown.psg
expect_in diff-hidden out.txt "lcd_level              13 (stored as 0x2D) -> 13"
expect_in diff-hidden out.txt "byte 46                2d -> 0d"

# --- JSON for scripts: one object (or array) on stdout, nothing else there.
json_ok() {  # json_ok NAME: out.txt is exactly one JSON value
  if jq -se 'length == 1' out.txt >/dev/null 2>&1; then pass
  else fail "$1: stdout is not one JSON value"; cat out.txt; fi
}
command -v jq >/dev/null || { echo "FAIL: jq (packages.txt, test set) is needed to read the JSON"; exit 1; }
# NAME|EXIT|COMMAND|member that must be there (as "key": value, spaces as printed)
while IFS='|' read -r name want options member; do
  [ -z "$name" ] && continue
  read -r -a argv <<<"$options"
  check "json-$name" "$want" "$cli" "${argv[@]}"
  json_ok "json-$name"
  expect_in "json-$name" out.txt "$member"
done <<'EOF2'
diff-same|0|diff --json a.psg a.psg|"fields": []
write|0|write --json s.psg --fast --port virtual|"outcome": "Write Data To Pager Completion"
write-id1|0|write --json s.psg --fast --port virtual|"id1": 12340
write-layout|0|write --json s.psg --fast --port virtual:layout=legacy|"layout": "legacy"
write-failed|1|write --json s.psg --fast --port virtual:password=1234|"outcome": "Password Error"
write-failed-meaning|1|write --json s.psg --fast --port virtual:absent|"exit_meaning": "failed
read|0|read --json r.psg --fast --port virtual|"exit_meaning": "success"
read-answer|0|read --json r.psg --fast --port virtual|"answer": 81
read-bad-port|2|read --json r.psg --fast --port virtual:colour=red|"error": "virtual pager option 'colour=red': unknown option
write-no-port|3|write --json s.psg --port /dev/parport97|"exit": 3
rewrite|0|rewrite --json s.psg --fast --port virtual --count 2 --auto-id 10|"next_id1": 12360
rewrite-written|0|rewrite --json s.psg --fast --port virtual --count 2|"written": 2
ports|0|ports --json|[
EOF2
# Each verb's object has its documented members whatever ended it, a layout
# only as a name or null, and an answer only where one was read.
# NAME|EXIT|COMMAND|jq test of the object
# (A run with a step wrote the ID, so a run with a step of 0 may not write it again.)
"$cli" rewrite s.psg --fast --port virtual --count 1 --auto-id 1 --log held.csv >/dev/null 2>&1
rewrite_members='keys_unsorted == ["verb","outcome","exit","exit_meaning","error","file","layout","written","failed","last_id1","next_id1","log","read_after"]'
read_members='keys_unsorted == ["verb","outcome","exit","exit_meaning","error","file","id1","layout","answer","backup"]'
write_members='keys_unsorted == ["verb","outcome","exit","exit_meaning","error","file","id1","layout","answer","read_back","read_back_matched","backup"]'
while IFS='|' read -r name want options test; do
  [ -z "$name" ] && continue
  read -r -a argv <<<"$options"
  check "json-members-$name" "$want" "$cli" "${argv[@]}"
  jq -e "$test" out.txt >/dev/null && pass || { fail "json-members-$name: not $test"; cat out.txt; }
done <<EOF2
rewrite-done|0|rewrite --json s.psg --fast --port virtual --count 1|$rewrite_members
rewrite-no-port|3|rewrite --json s.psg --port /dev/parport97|$rewrite_members and .written == 0 and .layout == null
rewrite-held-id|2|rewrite --json s.psg --fast --port virtual --log held.csv|$rewrite_members and .log == "held.csv"
rewrite-password|1|rewrite --json s.psg --fast --port virtual:password=1111|$rewrite_members and .layout == null
write-password|1|write --json s.psg --fast --port virtual:password=1111|$write_members and .layout == null and .answer == 0 and .read_back == false and .read_back_matched == null
read-password|1|read --json r.psg --fast --port virtual:password=1111|$read_members and .layout == null and .answer == 0 and .backup == null
write-absent|1|write --json s.psg --fast --port virtual:absent|$write_members and .layout == null and .answer == null
write-no-port|3|write --json s.psg --port /dev/parport97|$write_members and .backup == null
write-legacy|0|write --json s.psg --fast --port virtual:layout=legacy|.layout == "legacy" and .answer == 65
EOF2

# --- -V and -v (as the window takes them), --quiet, --verbose, usage.
for flag in -V -v; do
  check "version$flag" 0 "$cli" "$flag"
  expect_in "version$flag" out.txt "zelpaq-cli "
  same_file "$flag and --version" out.txt <("$cli" --version)
done
check quiet-write 0 "$cli" write s.psg --fast --port virtual --quiet
[ "$(cat out.txt)" = "Write Data To Pager Completion" ] && pass || { fail "quiet: more than the outcome"; cat out.txt; }
check quiet-rewrite 0 "$cli" rewrite s.psg --fast --port virtual -q --count 2
[ "$(cat out.txt)" = "Write Data To Pager Completion" ] && pass || { fail "quiet rewrite: more than the outcome"; cat out.txt; }
check quiet-error 1 "$cli" write s.psg --fast --port virtual:password=1 -q
[ "$(cat out.txt)" = "Password Error" ] && pass || fail "quiet failure: the outcome"
check quiet-and-verbose 2 "$cli" write s.psg --fast --port virtual -q --verbose
check verbose 0 "$cli" write s.psg --fast --port virtual --verbose
for text in "Write Data To Pager,Wait" "Verify Data For Pager,Wait" "Write Data To Pager Completion"; do
  expect_in verbose err.txt "$text"
done
[ "$(wc -l <err.txt)" -eq 3 ] && pass || { fail "verbose: one line per step's text"; cat err.txt; }
check no-arguments 2 "$cli"
expect_in no-arguments err.txt "Usage: zelpaq-cli [OPTIONS] SUBCOMMAND"
expect_in no-arguments err.txt "rewrite"
[ -s out.txt ] && fail "no-arguments: usage on stdout" || pass
check verb-help 0 "$cli" write --help
expect_in verb-help out.txt "Usage: zelpaq-cli write"
grep -q "/zelpaq-cli" out.txt && fail "usage shows the build path" || pass

# --- An empty ZELPAQ_PROG_PASSWORD is unset: the factory default.
check password-empty 0 env ZELPAQ_PROG_PASSWORD= "$cli" write s.psg --fast --port virtual
check password-empty-other 1 env ZELPAQ_PROG_PASSWORD= "$cli" write s.psg --fast --port virtual:password=1234

finish
