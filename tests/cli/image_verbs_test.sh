#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# zelpaq-cli new/show/set/diff, run as a user would run them.
cli=$1
source "$(dirname "$0")/lib.sh"

check new 0 "$cli" new a.psg
[ "$(stat -c %s a.psg)" -eq 128 ] && pass || fail "new: size"

check show-json 0 "$cli" show a.psg --json
expect_in show-json out.txt '"id1": 1234567'
expect_in show-json out.txt '"language": "English"'
expect_in show-json out.txt '"logo": "ALPHA-NUMERI  "'
expect_in show-json out.txt '"raw": "12d687c8'

check set 0 "$cli" set a.psg id3=123456 language=russian\(nec\) fun_c=14 password=7 baud=512 manual_programming=false -o b.psg
check show-b 0 "$cli" show b.psg --json
expect_in set out.txt '"id3": 123456'
expect_in set out.txt '"language": "Russian(NEC)"'
expect_in set out.txt '"fun_c": 14'
expect_in set out.txt '"password": "0007"'
expect_in set out.txt '"baud": 512'
expect_in set out.txt '"manual_programming": false'
check new-again 0 "$cli" new fresh.psg
same_file "set -o leaves its input" a.psg fresh.psg

# A field with no matching choice is null, and setting another field keeps its byte.
printf '\x07' | dd of=a.psg bs=1 seek=39 conv=notrunc status=none
check show-null 0 "$cli" show a.psg --json
expect_in show-null out.txt '"baud": null'
check set-other 0 "$cli" set a.psg logo=X
check show-kept 0 "$cli" show a.psg --json
expect_in set-other out.txt '"baud": null'

check diff-same 0 "$cli" diff b.psg b.psg
check diff 1 "$cli" diff a.psg b.psg
expect_in diff out.txt 'id3'
expect_in diff out.txt 'logo'

# Two fields in one byte are both listed and explain the byte; bits a field
# does not show are listed as a byte.
check set-two 0 "$cli" set fresh.psg id3_enabled=true id4_enabled=true lcd_level=031 -o two.psg
check show-two 0 "$cli" show two.psg --json
expect_in lcd-three-digits out.txt '"lcd_level": 31'
check diff-two 1 "$cli" diff fresh.psg two.psg
expect_in diff-two out.txt 'id4_enabled'
grep -q '^byte 7 ' out.txt && fail "diff-two: byte 7 listed though both fields explain it" || pass
printf '\xE0' | dd of=two.psg bs=1 seek=46 conv=notrunc status=none
check diff-hidden 1 "$cli" diff fresh.psg two.psg
expect_in diff-hidden out.txt 'lcd_level'
expect_in diff-hidden out.txt 'byte 46'

# Bad input: exit 2, a message naming the key or file, nothing written.
cp b.psg before.psg
check bad-id 2 "$cli" set b.psg id1=2097152
expect_in bad-id err.txt 'ID Error! ( 0 <= ID <= 2097151 )'
check bad-lcd 2 "$cli" set b.psg lcd_level=32
expect_in bad-lcd err.txt 'LCD Level Error! ( 0 <= Level <= 31 )'
check long-logo 2 "$cli" set b.psg logo=ABCDEFGHIJKLMNO
check bad-bool 2 "$cli" set b.psg rf_inverse=maybe
check bad-key 2 "$cli" set b.psg colour=red
expect_in bad-key err.txt 'colour'
check later-bad 2 "$cli" set b.psg id1=5 baud=300
same_file "a refused set changes nothing" b.psg before.psg
head -c 100 a.psg > short.psg
check short 2 "$cli" show short.psg
expect_in short err.txt 'short.psg'
# A file that cannot be opened is said in the command line's words, after
# the option that named it: never the window's "Open File ... Error!".
while IFS='|' read -r name said args; do
  eval "set -- $args"
  check "missing-$name" 2 "$cli" "$@"
  expect_in "missing-$name" err.txt "$said"
  grep -q 'Open File' err.txt && fail "missing-$name: the window's text" || pass
done <<'EOF'
show|cannot open missing.psg: No such file or directory|show missing.psg
diff|cannot open missing.psg: No such file or directory|diff a.psg missing.psg
base|--base: cannot open nosuch.psg: No such file or directory|read o.psg --fast --port virtual --base nosuch.psg
base-short|--base: short.psg: 100 bytes|read o.psg --fast --port virtual --base short.psg
memory-folder|--port memory=: cannot open .: |write a.psg --fast --port virtual:memory=.
EOF
[ -e o.psg ] && fail "a refused --base wrote OUT" || pass

finish
