#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# zelpaq-cli verify against the virtual pager: a pager of either layout that
# holds the file or another record, and reads that fail, each with its exit
# code, its lines as diff prints them, and the pager left as it was.
cli=$1
source "$(dirname "$0")/lib.sh"

"$cli" new new.psg || exit 1
"$cli" set new.psg id1=12340 logo=TESTPAGER -o a.psg || exit 1
"$cli" write a.psg --fast --port virtual:memory=cur.bin -q >/dev/null || exit 1
"$cli" write a.psg --fast --port virtual:layout=legacy,memory=leg.bin -q >/dev/null || exit 1
cp cur.bin cur-before.bin && cp leg.bin leg-before.bin
# Another record: ID1, the language code, and a byte no field shows.
"$cli" set a.psg id1=999 -o other.psg || exit 1
printf '\x39' | dd of=other.psg bs=1 seek=38 conv=notrunc status=none
printf '\x12' | dd of=other.psg bs=1 seek=100 conv=notrunc status=none
# The same record but for the four bytes a legacy pager has no place for.
cp a.psg gap.psg && printf '\x11\x22\x33\x44' | dd of=gap.psg bs=1 seek=42 conv=notrunc status=none

# name|exit|FILE|port options|outcome|a line it prints ("" for none)
while IFS='|' read -r name want file opts outcome line; do
  [ -z "$name" ] && continue
  if [ "$file" = - ]; then
    check "$name" "$want" "$cli" verify - --fast --port "virtual:$opts" <other.psg
  else
    check "$name" "$want" "$cli" verify "$file" --fast --port "virtual:$opts"
  fi
  last_line "$name" "$outcome"
  [ -z "$line" ] || expect_in "$name" out.txt "$line"
  # Between the pager's line (and where its record was kept) and the
  # outcome: diff's lines between FILE and the record read gives, and for a
  # legacy pager the bytes it does not keep.
  if grep -q "layout pager" out.txt; then
    file=${file/#-/other.psg}
    "$cli" read record.psg --base "$file" --fast --port "virtual:$opts" -q >/dev/null
    "$cli" diff "$file" record.psg >diff.txt
    sed '1d;$d;/^kept in /d' out.txt | grep -v '^bytes 42-45 ' >lines.txt
    same_file "$name-as-diff" diff.txt lines.txt
  fi
done <<'EOF'
match-current|0|a.psg|memory=cur.bin|Reaad Data For Pager Completion|a.psg: current-layout pager (answer 0x51), ID1 0012340
match-legacy|0|a.psg|layout=legacy,memory=leg.bin|Reaad Data For Pager Completion|bytes 42-45            not kept by a legacy pager (FILE holds 1c fe 00 e0)
match-legacy-gap|0|gap.psg|layout=legacy,memory=leg.bin|Reaad Data For Pager Completion|(FILE holds 11 22 33 44)
differ-current|1|other.psg|memory=cur.bin|Pager Does Not Hold The Image|id1                    999 -> 12340
differ-legacy|1|other.psg|layout=legacy,memory=leg.bin|Pager Does Not Hold The Image|language               unknown (code 0x39) -> English
differ-stdin|1|-|memory=cur.bin|Pager Does Not Hold The Image|standard input: current-layout pager
differ-gap-current|1|gap.psg|memory=cur.bin|Pager Does Not Hold The Image|byte 42                11 -> 1c
absent|1|a.psg|absent|Pager Power ON Fail !|
password|1|a.psg|memory=cur.bin,password=1234|Password Error|
flipped-command|1|a.psg|memory=cur.bin,flip=3|Data Checksum Error !|
dropped|1|a.psg|memory=cur.bin,drop-after=3|Send Command To Pager Error !|
EOF
same_file verify-leaves-the-pager cur.bin cur-before.bin
same_file verify-leaves-the-legacy-pager leg.bin leg-before.bin

# --json: the read's members, then whether the pager matches and how it
# differs; null where the pager could not be read.
while IFS='|' read -r name want file opts members; do
  [ -z "$name" ] && continue
  check "json-$name" "$want" "$cli" verify "$file" --fast --port "virtual:$opts" --json
  got=$(jq -c '[.verb, .layout, .matches, (.fields // [] | map(.key)), (.bytes // [] | map(.byte)), .not_kept]' out.txt)
  [ "$got" = "$members" ] && pass || { fail "json-$name: $got"; cat out.txt; }
done <<'EOF'
match|0|a.psg|memory=cur.bin|["verify","current",true,[],[],[]]
differ|1|other.psg|memory=cur.bin|["verify","current",false,["id1","language"],[100],[]]
legacy|0|a.psg|layout=legacy,memory=leg.bin|["verify","legacy",true,[],[],[42,43,44,45]]
absent|1|a.psg|absent|["verify",null,null,[],[],null]
EOF
check json-keys 1 "$cli" verify other.psg --fast --port virtual:memory=cur.bin --json
[ "$(jq -c 'keys_unsorted' out.txt)" = '["verb","outcome","exit","exit_meaning","error","file","id1","layout","answer","matches","fields","bytes","not_kept","backup"]' ] &&
  pass || { fail "json-keys"; cat out.txt; }
expect_in json-keys out.txt '"a_code": 57'

# --quiet: the outcome alone.
check quiet 1 "$cli" verify other.psg --fast --port virtual:memory=cur.bin -q
[ "$(cat out.txt)" = "Pager Does Not Hold The Image" ] && pass || { fail "quiet"; cat out.txt; }

refused_each verify-usage "" <<'EOF'
no-file|verify --fast --port virtual
missing|verify no-such.psg --fast --port virtual
memory-is-file|verify a.psg --fast --port virtual:memory=a.psg
EOF
finish
