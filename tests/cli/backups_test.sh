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

finish
