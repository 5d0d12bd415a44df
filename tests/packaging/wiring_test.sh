#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The wiring page and its drawings: the drawings checked in are exactly what
# scripts/wiring-svg.py makes (so nobody edits one by hand and they never
# drift apart), each is well-formed SVG that the page shows, and the page's
# parallel-port pins are the ones the program's line masks drive and read.
# Usage: wiring_test.sh SOURCE_DIR
set -u
src=$(realpath "$1")
page=$src/docs/WIRING.md
source "$(dirname "$0")/../cli/lib.sh"

if python3 "$src/scripts/wiring-svg.py" made >made.txt 2>&1; then pass; else fail "wiring-svg.py failed"; cat made.txt; fi
(cd made && ls) >made-list.txt
(cd "$src/docs/wiring" && ls) >kept-list.txt
same_file drawing-list made-list.txt kept-list.txt
[ "$(wc -l <made-list.txt)" -ge 4 ] && pass || fail "the script made only $(wc -l <made-list.txt) drawings"

while read -r name; do
  same_file "$name" "made/$name" "$src/docs/wiring/$name"
  if python3 -c '
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
sys.exit(root.tag != "{http://www.w3.org/2000/svg}svg")' "$src/docs/wiring/$name" 2>parse.txt; then pass; else
    fail "$name is not a well-formed SVG document"; cat parse.txt
  fi
  expect_in "page-shows-$name" "$page" "](wiring/$name)"
done <made-list.txt

# The parallel-port table against the masks in Lines.h: data bit N is pin
# N + 2; status bits 4 and 5 are pins 13 and 12.
lines_h=$src/src/core/link/Lines.h
mask() { sed -n "s/.*constexpr std::uint8_t $1 = \(0x[0-9A-Fa-f]*\);.*/\1/p" "$lines_h"; }
bit_of() { local m=$(($1)) b=0; while [ $((m >> b)) -gt 1 ]; do b=$((b + 1)); done; echo "$b"; }
status_pin=([3]=15 [4]=13 [5]=12 [6]=10 [7]=11)
while IFS='|' read -r constant out_signal in_signal; do
  m=$(mask "$constant")
  [ -n "$m" ] && pass || { fail "no $constant in $lines_h"; continue; }
  b=$(bit_of "$m")
  expect_in "$constant-out" "$page" "| $((b + 2)) | data bit $b ($m) | $out_signal | out |"
  expect_in "$constant-drawing" "$src/docs/wiring/db25.svg" ">pin $((b + 2))<"
  if [ -n "$in_signal" ]; then
    expect_in "$constant-in" "$page" "| ${status_pin[$b]} | status bit $b ($m) | $in_signal | in |"
    expect_in "$constant-drawing-in" "$src/docs/wiring/db25.svg" ">pin ${status_pin[$b]}<"
  fi
done <<'EOF'
kPower|power|
kReset|reset|
kSdata|`Sdata` out|`Sdata` in
kSclk|`Sclk` out|`Sclk` in
EOF
finish
