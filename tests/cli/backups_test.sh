#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# zelpaq-cli backups, and the records the pager verbs keep: every record read
# (and the read before a write) kept in the state folder, --no-backup, a folder
# that cannot be written, write/rewrite --backup-first.
cli=$1
source "$(dirname "$0")/lib.sh"
backups="$XDG_STATE_HOME/zelpaq/backups"

# backups lists what lies in the folder: oldest first, only the names the
# program gives to regular files.
check list-none 0 "$cli" backups
[ -s out.txt ] && fail "list-none: printed $(cat out.txt)" || pass
expect_in list-none err.txt "no records kept in $backups"
mkdir -p "$backups"
"$cli" new "$backups/20261213-204502-0000200-legacy.psg" || exit 1
"$cli" new "$backups/20261213-204501-0012345-current.psg" || exit 1
"$cli" new "$backups/20261213-204502-0012345-current-2.psg" || exit 1
ln -s 20261213-204501-0012345-current.psg "$backups/20261213-204509-0012345-current.psg"
touch "$backups/notes.txt"
while IFS='|' read -r name opts want; do
  [ -z "$name" ] && continue
  eval "set -- $opts"
  check "list-$name" 0 "$cli" backups "$@"
  got=$(awk '{printf "%s %s %s %s;", $1, $2, $3, $4}' out.txt)
  [ "$got" = "$want" ] && pass || { fail "list-$name: $got"; cat out.txt; }
done <<EOF
all||2026-12-13T20:45:01Z 0012345 current $backups/20261213-204501-0012345-current.psg;2026-12-13T20:45:02Z 0000200 legacy $backups/20261213-204502-0000200-legacy.psg;2026-12-13T20:45:02Z 0012345 current $backups/20261213-204502-0012345-current-2.psg;
id1|--id1 200|2026-12-13T20:45:02Z 0000200 legacy $backups/20261213-204502-0000200-legacy.psg;
id1-zeros|--id1 0012345|2026-12-13T20:45:01Z 0012345 current $backups/20261213-204501-0012345-current.psg;2026-12-13T20:45:02Z 0012345 current $backups/20261213-204502-0012345-current-2.psg;
id1-none|--id1 7|
EOF
check list-json 0 "$cli" backups --json --id1 200
got=$(jq -c '[.folder, .backups]' out.txt)
want="[\"$backups\",[{\"time\":\"2026-12-13T20:45:02Z\",\"id1\":200,\"layout\":\"legacy\",\"file\":\"$backups/20261213-204502-0000200-legacy.psg\"}]]"
[ "$got" = "$want" ] && pass || { fail "list-json: $got"; cat out.txt; }
refused_each list-id1 "--id1" <<'EOF'
big|backups --id1 2097152
negative|backups --id1 -1
text|backups --id1 abc
EOF

# ---- Every record read is kept, one file per read, 0600, named by time, ID1
# and layout; a read that failed keeps nothing.
rm -rf "$XDG_STATE_HOME"
records() { find "$backups" -maxdepth 1 -type f -name '*.psg' 2>/dev/null; }
"$cli" new new.psg || exit 1
"$cli" set new.psg id1=12340 -o a.psg || exit 1
"$cli" set new.psg id1=999 -o other.psg || exit 1
"$cli" write a.psg --fast --port virtual:memory=cur.bin >/dev/null || exit 1
"$cli" write a.psg --fast --port virtual:layout=legacy,memory=leg.bin >/dev/null || exit 1
# VERB is read (into r.psg) or verify (of a.psg, which the pager holds);
# RECORD is the file the kept record must equal.
while IFS='|' read -r name want verb opts added suffix record; do
  [ -z "$name" ] && continue
  before=$(records | wc -l)
  eval "set -- $verb --fast $opts"
  check "keep-$name" "$want" "$cli" "$@"
  after=$(records | wc -l)
  [ $((after - before)) -eq "$added" ] && pass || fail "keep-$name: $((after - before)) records kept, wanted $added"
  [ "$added" -eq 1 ] || continue
  kept=$(sed -n 's/^kept in //p' out.txt)
  case $kept in "$backups"/*"$suffix".psg | "$backups"/*"$suffix"-[0-9]*.psg) pass ;; *) fail "keep-$name: kept as '$kept'" ;; esac
  [ "$(stat -c %a "$kept")" = 600 ] && pass || fail "keep-$name: mode $(stat -c %a "$kept")"
  same_file "keep-$name-record" "$record" "$kept"
  expect_in "keep-$name" out.txt "kept in $kept"
done <<'EOF'
current|0|read r.psg|--port virtual:memory=cur.bin|1|-0012340-current|r.psg
legacy|0|read r.psg|--port virtual:layout=legacy,memory=leg.bin|1|-0012340-legacy|r.psg
password|1|read r.psg|--port virtual:memory=cur.bin,password=1234|0||
absent|1|read r.psg|--port virtual:absent|0||
checksum|1|read r.psg|--port virtual:memory=cur.bin,flip=3|0||
no-backup|0|read r.psg|--port virtual:memory=cur.bin --no-backup|0||
verify|0|verify a.psg|--port virtual:memory=cur.bin|1|-0012340-current|cur.bin
verify-no-backup|0|verify a.psg|--port virtual:memory=cur.bin --no-backup|0||
verify-absent|1|verify a.psg|--port virtual:absent|0||
EOF
[ "$(stat -c %a "$backups")" = 700 ] && pass || fail "backups folder mode $(stat -c %a "$backups")"
check keep-json 0 "$cli" read r.psg --fast --port virtual:memory=cur.bin --json
kept=$(jq -r .backup out.txt)
[ -f "$kept" ] && [ "${kept%/*}" = "$backups" ] && pass || { fail "keep-json: backup"; cat out.txt; }
same_file keep-json-record r.psg "$kept"
check keep-json-none 0 "$cli" read r.psg --fast --port virtual:memory=cur.bin --json --no-backup
[ "$(jq -c .backup out.txt)" = null ] && pass || { fail "keep-json-none: backup"; cat out.txt; }
check keep-listed 0 "$cli" backups --id1 12340
[ "$(wc -l <out.txt)" -eq "$(records | wc -l)" ] && pass || { fail "keep-listed"; cat out.txt; }

# A folder that cannot be written is a warning, never a failed read.
touch state-file
check keep-unwritable 0 env XDG_STATE_HOME="$work/state-file" "$cli" read u.psg --fast --port virtual:memory=cur.bin
expect_in keep-unwritable err.txt "zelpaq-cli: warning: the record read was not kept in $work/state-file/zelpaq/backups: Not a directory"
last_line keep-unwritable "Reaad Data For Pager Completion"
same_file keep-unwritable-file a.psg u.psg
check keep-unwritable-json 0 env XDG_STATE_HOME="$work/state-file" "$cli" read u.psg --fast --port virtual:memory=cur.bin --json
[ "$(jq -c '[.backup, .exit]' out.txt)" = "[null,0]" ] && pass || { fail "keep-unwritable-json"; cat out.txt; }

# ---- write --backup-first: the pager's old record is kept, then it is written.
cp a.psg first.bin
before=$(records | wc -l)
check backup-first 0 "$cli" write other.psg --backup-first --fast --port virtual:memory=first.bin
[ $(($(records | wc -l) - before)) -eq 1 ] && pass || fail "backup-first: no record kept"
kept=$(sed -n 's/.*kept in //p' out.txt)
[ -f "$kept" ] && pass || fail "backup-first: '$kept' is no record"
same_file backup-first-old a.psg "$kept"
same_file backup-first-written other.psg first.bin
expect_in backup-first out.txt "the pager's record before the write, ID1 0012340, kept in $backups/"
last_line backup-first "Write Data To Pager Completion"

# A read that fails, or a record that cannot be kept, writes nothing: the
# read's own exit code and outcome. flip=3 spoils a byte of the read alone,
# so a write after it would go through.
while IFS='|' read -r name want state opts outcome; do
  [ -z "$name" ] && continue
  cp a.psg blocked.bin
  before=$(records | wc -l)
  eval "set -- $opts"
  check "backup-first-$name" "$want" env XDG_STATE_HOME="$work/$state" "$cli" write other.psg --backup-first --fast "$@"
  last_line "backup-first-$name" "$outcome"
  [ "$state" = state ] || expect_in "backup-first-$name" err.txt "zelpaq-cli: warning: the record read was not kept"
  expect_in "backup-first-$name" err.txt "--backup-first: "
  expect_in "backup-first-$name" err.txt "so nothing was written"
  same_file "backup-first-$name-memory" a.psg blocked.bin
  [ "$(records | wc -l)" -eq "$before" ] && pass || fail "backup-first-$name: a record was kept"
done <<'EOF'
checksum|1|state|--port virtual:memory=blocked.bin,flip=3|Data Checksum Error !
password|1|state|--port virtual:memory=blocked.bin,password=1234|Password Error
unkept|1|state-file|--port virtual:memory=blocked.bin|
EOF

# ---- rewrite --backup-first: each pager's old record kept before its pass
# writes it; a pager that cannot be read is not written, and a record that
# cannot be kept ends the run before the write, with its own log row.
cp a.psg run.bin
before=$(records | wc -l)
check rewrite-first 0 "$cli" rewrite other.psg --backup-first --fast --port virtual:memory=run.bin --count 2 --auto-id 1 --log first.csv
[ $(($(records | wc -l) - before)) -eq 2 ] && pass || fail "rewrite-first: $(($(records | wc -l) - before)) records kept"
expect_in rewrite-first out.txt "ID1 0012340 read before the write, kept in $backups/"
expect_in rewrite-first out.txt "ID1 0000999 read before the write, kept in $backups/"
"$cli" set other.psg id1=1000 -o second.psg || exit 1
same_file rewrite-first-written second.psg run.bin
while IFS='|' read -r name want state opts outcome said; do
  [ -z "$name" ] && continue
  cp a.psg blocked.bin
  rm -f blocked.csv
  before=$(records | wc -l)
  eval "set -- $opts"
  check "rewrite-first-$name" "$want" env XDG_STATE_HOME="$work/$state" "$cli" rewrite other.psg --backup-first --fast --count 1 --log blocked.csv "$@"
  last_line "rewrite-first-$name" "$outcome"
  expect_in "rewrite-first-$name" err.txt "$said"
  same_file "rewrite-first-$name-memory" a.psg blocked.bin
  [ "$(records | wc -l)" -eq "$before" ] && pass || fail "rewrite-first-$name: a record was kept"
  [ "$(tail -n 1 blocked.csv | cut -d, -f2-)" = "0000999,current,$outcome" ] && pass || { fail "rewrite-first-$name: log"; cat blocked.csv; }
done <<'EOF'
checksum|1|state|--port virtual:memory=blocked.bin,flip=3 --max-failures 1|Data Checksum Error !|run ended: 1 failed passes in a row
unkept|1|state-file|--port virtual:memory=blocked.bin|Record Read Not Kept|run ended: the record read was not kept in
EOF

finish
