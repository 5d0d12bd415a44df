#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# zelpaq-cli and the files around it: outputs that would overwrite inputs,
# numbers, standard streams, inputs that are not plain files, and saving.
cli=$1
source "$(dirname "$0")/lib.sh"
# leftovers FOLDER...: a save's temporary file (.zelpaq-*) is still there.
leftovers() { find "$@" -maxdepth 1 -name '.zelpaq-*' | grep -q .; }

unchanged() {  # unchanged NAME FILE SUM: FILE still has the checksum SUM
  if [ "$(cksum < "$2")" = "$3" ]; then pass; else fail "$1: $2 was changed"; fi
}
absent() {  # absent NAME FILE
  if [ -e "$2" ]; then fail "$1: $2 was created"; else pass; fi
}
skip() { echo "SKIP $*"; }

"$cli" new new.psg || exit 1
"$cli" set new.psg id1=12340 -o a.psg || exit 1
cp a.psg base.psg
"$cli" write a.psg --fast --port virtual:memory=mem.bin >/dev/null || exit 1
ln -s a.psg link.psg
ln a.psg hard.psg
ln -s missing.csv dangling.vcd
mkdir sub
sum_a=$(cksum < a.psg)
sum_mem=$(cksum < mem.bin)

# --- Outputs that overwrite inputs: refused before anything is opened for
# writing, with both options named; nothing is changed or created.
while IFS='|' read -r name options; do
  [ -z "$name" ] && continue
  read -r -a argv <<<"$options"
  check "overlap-$name" 2 "$cli" "${argv[@]}"
  expect_in "overlap-$name" err.txt "are the same file; one would overwrite the other"
  unchanged "overlap-$name" a.psg "$sum_a"
  unchanged "overlap-$name" mem.bin "$sum_mem"
  [ -s out.txt ] && fail "overlap-$name: the pager was worked: $(cat out.txt)" || pass
done <<'EOF'
trace-is-file|write a.psg --fast --port virtual --trace a.psg
trace-through-link|write a.psg --fast --port virtual --trace link.psg
trace-hard-link|write a.psg --fast --port virtual --trace hard.psg
trace-other-spelling|write ./a.psg --fast --port virtual --trace sub/../a.psg
log-is-file|rewrite a.psg --fast --port virtual --count 1 --log a.psg
log-through-link|rewrite link.psg --fast --port virtual --count 1 --log a.psg
read-out-is-trace|read a.psg --fast --port virtual --trace a.psg
memory-is-file|write a.psg --fast --port virtual:memory=link.psg
memory-is-out|read mem.bin --fast --port virtual:memory=mem.bin
memory-is-base|read o.psg --fast --port virtual:memory=mem.bin --base mem.bin
memory-is-trace|write a.psg --fast --port virtual:memory=mem.bin --trace mem.bin
log-is-trace|rewrite a.psg --fast --port virtual --count 1 --log t.vcd --trace ./t.vcd
log-is-trace-to-be|rewrite a.psg --fast --port virtual --count 1 --log missing.csv --trace dangling.vcd
EOF
grep -q 'FILE (a.psg) and --trace (hard.psg)' <("$cli" write a.psg --fast --port virtual --trace hard.psg 2>&1) \
  && pass || fail "overlap message names both options and paths"
absent overlap t.vcd
absent overlap missing.csv
absent overlap o.psg
# An image read whole and replaced by the command's own image is no clash.
check read-base-is-out 0 "$cli" read base.psg --fast --port virtual:memory=mem.bin --base base.psg
check set-output-is-input 0 "$cli" set base.psg logo=SAME -o ./base.psg
expect_in set-output-is-input base.psg SAME

# --- Numbers: decimal everywhere; leading zeros mean nothing; ranges in words.
while IFS='|' read -r name want text options; do
  [ -z "$name" ] && continue
  read -r -a argv <<<"$options"
  check "number-$name" "$want" "$cli" "${argv[@]}"
  expect_in "number-$name" "$([ "$want" -eq 2 ] && echo err.txt || echo out.txt)" "$text"
done <<'EOF'
auto-id-zeros|0|next ID1 0012370|rewrite a.psg --fast --port virtual --auto-id 0010 --count 3
count-zeros|0|10 pagers written|rewrite a.psg --fast --port virtual --count 010
count-nine|0|9 pagers written|rewrite a.psg --fast --port virtual --count 0009
count-negative|2|--count must be 0 or more|rewrite a.psg --fast --port virtual --count -1
count-huge|2|--count must be at most 2147483647|rewrite a.psg --fast --port virtual --count 000099999999999999999999
auto-id-range|2|--auto-id must be from 0 to 9999|rewrite a.psg --fast --port virtual --auto-id 10000 --count 1
auto-id-hex|2|--auto-id takes a whole number in decimal digits, not '0x10'|rewrite a.psg --fast --port virtual --auto-id 0x10 --count 1
answer-decimal|0|legacy-layout pager (answer 0x41)|read o.psg --fast --port virtual:layout=legacy,answer=065
drop-after-zeros|1|Send Command To Pager Error !|read o.psg --fast --port virtual:drop-after=0003
EOF

# --- Standard streams. Started with 0, 1 or 2 closed, no trace or log takes
# its number, so what goes to the stream does not end up inside them: the
# outcome lines (stdout), the words a Ctrl+C brings (stderr). Lines that could
# not go to a closed stdout fail the run, as they would have anyway.
run_closed() {  # run_closed FD COMMAND...: runs it in the background with descriptor FD closed
  case $1 in
    0) "${@:2}" <&- >out.txt 2>err.txt & ;;
    1) "${@:2}" >&- 2>err.txt & ;;
    2) "${@:2}" >out.txt 2>&- & ;;
  esac
}
for fd in 0 1 2; do
  run_closed "$fd" "$cli" rewrite a.psg --fast --port virtual --auto-id 1 --trace "closed$fd.vcd" --log "closed$fd.csv"
  pid=$!
  for _ in $(seq 100); do grep -q Completion "closed$fd.csv" 2>/dev/null && break; sleep 0.05; done
  kill -INT "$pid"
  wait "$pid"
  got=$?
  want=0
  [ "$fd" -eq 1 ] && want=1 && expect_in closed-1 err.txt "cannot write standard output"
  [ "$got" -eq "$want" ] && pass || fail "closed-$fd: exit $got, wanted $want"
  head -n 1 "closed$fd.vcd" | grep -q '^\$version' && pass || fail "closed-$fd: trace does not start with its header"
  grep -qE 'written|Completion$|Stopping' "closed$fd.vcd" && fail "closed-$fd: stream lines in the trace" || pass
  [ "$(grep -vcE '^(time,id1,layout,outcome|[0-9T:+-]+,[0-9]{7},,Started|[0-9T:+-]+,[0-9]{7},current,Write Data To Pager Completion)$' "closed$fd.csv")" -eq 0 ] \
    && pass || { fail "closed-$fd: foreign lines in the log"; cat "closed$fd.csv"; }
done

# Output that cannot be written fails the run, with a message on stderr.
if [ -w /dev/full ]; then
  while IFS='|' read -r name want options; do
    [ -z "$name" ] && continue
    read -r -a argv <<<"$options"
    "$cli" "${argv[@]}" >/dev/full 2>err.txt
    got=$?
    [ "$got" -eq "$want" ] && pass || fail "full-$name: exit $got, wanted $want"
    expect_in "full-$name" err.txt "cannot write standard output"
  done <<'EOF'
show|1|show a.psg
show-json|1|show a.psg --json
diff|1|diff a.psg new.psg
write|1|write a.psg --fast --port virtual
read|1|read o.psg --fast --port virtual
rewrite|1|rewrite a.psg --fast --port virtual --count 1
ports|1|ports
help|1|--help
failed-write|1|write a.psg --fast --port virtual:absent
EOF
else
  skip "output on a full disk: /dev/full is not writable here"
fi

# --- Inputs that are not plain files: refused at once (a hang fails the
# check by its time-out), and an image is exactly 128 bytes.
mkfifo fifo.psg
rm -f o.psg
head -c 129 /dev/zero > long.psg
while IFS='|' read -r name text options; do
  [ -z "$name" ] && continue
  read -r -a argv <<<"$options"
  check "not-plain-$name" 2 timeout 10 "$cli" "${argv[@]}"
  expect_in "not-plain-$name" err.txt "$text"
done <<'EOF'
fifo-image|cannot open fifo.psg: a FIFO, not a regular file|write fifo.psg --fast --port virtual
fifo-show|a FIFO, not a regular file|show fifo.psg
fifo-base|a FIFO, not a regular file|read o.psg --fast --port virtual --base fifo.psg
fifo-memory|a FIFO, not a regular file|write a.psg --fast --port virtual:memory=fifo.psg
device-image|a character device, not a regular file|show /dev/urandom
device-memory|a character device, not a regular file|write a.psg --fast --port virtual:memory=/dev/zero
folder|a folder, not a file|show .
longer|long.psg: more than 128 bytes; an image file has exactly 128|show long.psg
fifo-out|cannot save fifo.psg: a FIFO, not a regular file|set a.psg id1=5 -o fifo.psg
EOF
cat a.psg a.psg | "$cli" write /dev/stdin --fast --port virtual >out.txt 2>err.txt
[ $? -eq 2 ] && pass || fail "piped image: not refused"
expect_in piped-image err.txt "a FIFO, not a regular file"
check stdin-file 0 "$cli" write /dev/stdin --fast --port virtual <a.psg
absent not-plain o.psg

# --- Saving. The message says what failed.
check save-message 2 "$cli" set a.psg id1=5 -o nodir/x.psg
expect_in save-message err.txt "cannot save nodir/x.psg: No such file or directory"
# A legal name of 250 characters saves (the temporary name is short).
long=$(printf 'n%.0s' $(seq 246)).psg
check save-long-name 0 "$cli" set a.psg id1=5 -o "$long"
[ "$(stat -c %s "$long")" -eq 128 ] && pass || fail "save-long-name: size"
# A file with another hard link is written in place: both names see the save.
cp a.psg h1.psg && ln h1.psg h2.psg
check save-hard-link 0 "$cli" set h1.psg id1=4242
check show-hard-link 0 "$cli" show h2.psg --json
expect_in save-hard-link out.txt '"id1": 4242'
[ "$(stat -c %h h1.psg)" -eq 2 ] && pass || fail "save-hard-link: the link was split"
leftovers . && fail "a temporary file was left behind" || pass

# read checks OUT before any pager work: a pager that is not there would
# hold the pass for seconds; the refusal comes first, and no trace is begun.
check read-out-first 2 "$cli" read nodir/o.psg --port virtual:absent --trace first.vcd
expect_in read-out-first err.txt "cannot save nodir/o.psg: No such file or directory"
[ -s out.txt ] && fail "read-out-first: the pager was worked" || pass
absent read-out-first first.vcd

# OUT's 128 bytes are taken from the disk before any pager work: a disk that
# cannot hold them (full, or a file-size limit) ends read at once, exit 2.
# The small full tmpfs needs a user namespace, not root.
no_room() {  # no_room LIMIT COMMAND...: runs it under a file-size limit, or with LIMIT full on a full tmpfs at small/
  if [ "$1" = full ]; then
    unshare -rm bash -c 'mount -t tmpfs -o size=4k tmpfs small && head -c 4096 /dev/zero >small/fill 2>/dev/null
      exec "$@"' bash "${@:2}"
  else
    # Its words go through a pipe, which the limit does not touch.
    (ulimit -f "$1"; exec "${@:2}") 2>&1 | cat >&2
    return "${PIPESTATUS[0]}"
  fi
}
mkdir small
full_disk=true
unshare -rm true 2>/dev/null || { full_disk=false; skip "read onto a full disk: no user namespace for a small tmpfs here"; }
while IFS='|' read -r name out limit why; do
  [ -z "$name" ] && continue
  [ "$limit" = full ] && ! $full_disk && continue
  check "read-no-room-$name" 2 no_room "$limit" "$cli" read "$out" --port virtual:absent --trace "no-room-$name.vcd"
  expect_in "read-no-room-$name" err.txt "cannot save $out: $why"
  absent "read-no-room-$name" "$out"
  absent "read-no-room-$name" "no-room-$name.vcd"
done <<'EOF'
limit|limited.psg|0|File too large
full|small/o.psg|full|No space left on device
EOF
leftovers . && fail "read-no-room: a temporary file was left behind" || pass

# A save that fails after the pager work (standard output closed): exit 1,
# the record kept in a private file in the temporary folder and its place
# said, or with no folder to keep it, its bytes on stderr in hex.
mkdir kept
TMPDIR=$PWD/kept "$cli" read - --fast --port virtual:memory=mem.bin >&- 2>err.txt
got=$?
[ "$got" -eq 1 ] && pass || fail "read-kept: exit $got, wanted 1"
expect_in read-kept err.txt "cannot write the image to standard output: Bad file descriptor"
kept=$(ls kept/zelpaq-read-*.psg 2>/dev/null | head -n 1)
expect_in read-kept err.txt "the record read is kept in $PWD/$kept"
[ -n "$kept" ] && cmp -s "$kept" mem.bin && pass || fail "read-kept: the kept record"
[ "$(stat -c %a "$kept" 2>/dev/null)" = 600 ] && pass || fail "read-kept: kept record not private"
TMPDIR=$PWD/nodir "$cli" read - --fast --port virtual:memory=mem.bin >&- 2>hex.txt
got=$?
[ "$got" -eq 1 ] && pass || fail "read-hex: exit $got, wanted 1"
grep -qx "$(od -An -v -tx1 mem.bin | tr -d ' \n')" hex.txt && pass || { fail "read-hex: the record in hex"; cat hex.txt; }
expect_in read-hex hex.txt "Reaad Data For Pager Completion"

# A save killed between making its temporary file and renaming it (SIGKILL)
# leaves the temporary beside the file; the next save in that folder removes
# it (this user's, older than the run, not locked), while a save still under
# way keeps its own.
mkdir left
temporaries() { find left -maxdepth 1 -regextype posix-basic -regex 'left/\.zelpaq-[a-z0-9]\{10\}' | wc -l; }
appears() {  # appears N: waits (up to 5 s) until left/ holds N temporaries
  for _ in $(seq 250); do [ "$(temporaries)" -eq "$1" ] && return 0; sleep 0.02; done
  return 1
}
"$cli" read left/live.psg --port virtual:absent >/dev/null 2>&1 &
live=$!
appears 1 || fail "left: the read made no temporary"
"$cli" read left/killed.psg --port virtual:absent >/dev/null 2>&1 &
killed=$!
appears 2 || fail "left: the second read made no temporary"
kill -KILL "$killed"; wait "$killed" 2>/dev/null
check left-save 0 "$cli" set a.psg id1=5 -o left/saved.psg
[ "$(temporaries)" -eq 1 ] && pass || { fail "left: the leftover is not the only one removed"; ls -A left; }
kill -TERM "$live"; ended "$live"
[ "$(temporaries)" -eq 0 ] && pass || { fail "left: the live save did not remove its own"; ls -A left; }
[ -e left/killed.psg ] || [ -e left/live.psg ] && fail "left: a read that found no pager saved" || pass
# Another user's leftovers are theirs to remove.
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
  : >left/.zelpaq-0123456789 && chown nobody left/.zelpaq-0123456789 && touch -d '1 hour ago' left/.zelpaq-0123456789
  check left-theirs 0 "$cli" set a.psg id1=6 -o left/saved.psg
  [ -e left/.zelpaq-0123456789 ] && pass || fail "left: another user's temporary was removed"
fi

# Two runs that start together on a virtual pager memory file that does not
# exist yet: one makes and holds it, the other is refused at once as in use
# (never do both run on a file of that name, each losing the other's stores).
# The runs wait for a pager that is not there until stopped.
for round in $(seq 8); do
  rm -f two.bin
  "$cli" rewrite a.psg --port virtual:absent,memory=two.bin >/dev/null 2>two1.txt &
  first=$!
  "$cli" rewrite a.psg --port virtual:absent,memory=two.bin >/dev/null 2>two2.txt &
  second=$!
  for _ in $(seq 250); do kill -0 "$first" 2>/dev/null && kill -0 "$second" 2>/dev/null || break; sleep 0.02; done
  if kill -0 "$first" 2>/dev/null && kill -0 "$second" 2>/dev/null; then
    fail "two-memory round $round: both run"
    kill -TERM "$first" "$second"; ended "$first"; ended "$second"
    break
  fi
  if kill -0 "$first" 2>/dev/null; then refused=$second holder=$first; else refused=$first holder=$second; fi
  wait "$refused"; got=$?
  kill -TERM "$holder" 2>/dev/null; ended "$holder"
  [ "$got" -eq 2 ] && grep -q "two.bin is in use by another program" two1.txt two2.txt && pass ||
    { fail "two-memory round $round: exit $got"; cat two1.txt two2.txt; }
  [ "$(stat -c %s two.bin)" -eq 128 ] && pass || fail "two-memory round $round: two.bin is not whole"
  [ "$failures" -gt 0 ] && break
done

# The temporary file is created with the target's mode in the open call
# itself (never wider, not for a moment), whatever the umask.
if strace -f -qq -o /dev/null true 2>/dev/null; then
  for mode in 600 640 604; do
    cp a.psg "mode$mode.psg" && chmod "$mode" "mode$mode.psg"
    (umask 0; strace -f -qq -e trace=open,openat,creat -o strace.txt "$cli" set "mode$mode.psg" id1=5 >/dev/null 2>&1)
    created=$(grep -E 'O_CREAT|O_TMPFILE' strace.txt)
    [ -n "$created" ] && ! grep -qv ", 0$mode)" <<<"$created" && pass \
      || { fail "temporary of a $mode file:"; echo "$created"; }
    [ "$(stat -c %a "mode$mode.psg")" = "$mode" ] && pass || fail "mode $mode not kept"
  done
else
  skip "the temporary file's mode at creation: strace cannot trace here"
fi

# Another user's view, as `nobody`: a read-only file is refused as the
# shell's `>` refuses it; a file the user may write is saved in place where
# a new file could not keep its links, its folder or its owner.
nobody_id=$(id -u nobody 2>/dev/null)
as_nobody() { setpriv --reuid="$nobody_id" --regid="$(id -g nobody)" --clear-groups "$@"; }
if [ "$(id -u)" -eq 0 ] && [ -n "$nobody_id" ] && command -v setpriv >/dev/null && as_nobody true 2>/dev/null; then
  chmod 755 "$work"
  mkdir mine theirs
  chown nobody mine
  chmod 755 mine theirs
  while IFS='|' read -r name file mode owner want text; do
    [ -z "$name" ] && continue
    owner=${owner/NOBODYS_GROUP/$(id -gn nobody)}
    if [ "$mode" != - ]; then cp a.psg "$file" && chown "$owner" "$file" && chmod "$mode" "$file"; fi
    before=$(stat -c '%i %a %U %G' "$file" 2>/dev/null)
    source=$file
    [ "$mode" = - ] && source=a.psg
    check "nobody-$name" "$want" as_nobody "$cli" set "$source" id1=77 -o "$file"
    if [ "$want" -eq 0 ]; then
      "$cli" show "$file" --json | grep -q '"id1": 77,' && pass || fail "nobody-$name: not saved"
      after=$(stat -c '%i %a %U %G' "$file")
      # Inode, mode, owner and group all kept where the file could not be replaced.
      [ "$name" = private ] && before="${after%% *} ${before#* }"
      [ "$after" = "$before" ] && pass || fail "nobody-$name: '$before' became '$after'"
    else
      expect_in "nobody-$name" err.txt "$text"
      if [ "$mode" = - ]; then absent "nobody-$name" "$file"; else unchanged "nobody-$name" "$file" "$sum_a"; fi
    fi
  done <<'EOF'
read-only|mine/ro.psg|444|nobody|2|cannot save mine/ro.psg: Permission denied
private|mine/private.psg|600|nobody|0|
folder-not-writable|theirs/mine.psg|644|nobody|0|
others-file|mine/others.psg|666|root|0|
group-file|mine/group.psg|660|root:NOBODYS_GROUP|0|
new-in-folder-not-writable|theirs/new.psg|-|-|2|cannot save theirs/new.psg: Permission denied
EOF
  leftovers mine theirs && fail "nobody: a temporary file was left behind" || pass
else
  skip "saving as another user: needs root, setpriv and the user nobody"
fi

finish
