#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# zelpaq-cli on simulated FTDI adapters: the program built with the simulated
# chips in place of libftdi1 (zelpaq-cli-simulated), the adapters attached
# listed in ZELPAQ_FTDI_SIM, each with a virtual pager on its cable. The pager
# verbs on each chip, `ports`, which adapter a name means, pin maps, what an
# adapter refuses, and the line trace against the virtual pager's.
# Usage: ftdi_test.sh SIMULATED_CLI [CLI]; CLI, the program built with
# libftdi1, is checked to keep --fast for the virtual pager (nothing of it
# reaches USB).
cli=$1
real=${2:-}
source "$(dirname "$0")/lib.sh"
# The rests between operations are remembered here, not in the user's folder.
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"

"$cli" new new.psg || exit 1
"$cli" set new.psg id1=12340 logo=FTDIPAGER -o a.psg || exit 1

# Write, read back and a production run on each chip, on the virtual clock,
# the pager's memory a file.
for chip in FT232R FT231X FT232H FT2232H; do
  export ZELPAQ_FTDI_SIM="$chip:SN$chip:memory=$chip.bin"
  check "write-$chip" 0 "$cli" write a.psg --fast --port ftdi
  last_line "write-$chip" "Write Data To Pager Completion"
  same_file "write-$chip-memory" a.psg "$chip.bin"
  check "read-$chip" 0 "$cli" read "r-$chip.psg" --fast --port "ftdi:SN$chip"
  last_line "read-$chip" "Reaad Data For Pager Completion"
  same_file "read-$chip-file" a.psg "r-$chip.psg"
  check "rewrite-$chip" 0 "$cli" rewrite a.psg --fast --port ftdi --auto-id 10 --count 2
  expect_in "rewrite-$chip" out.txt "ID1 0012350"
  expect_in "rewrite-$chip" out.txt "next ID1 0012360"
done
# The pager's own faults end as on the parallel port (exit 1, its text).
while IFS='|' read -r name options text; do
  export ZELPAQ_FTDI_SIM="FT232R:F1:$options"
  check "fault-$name" 1 "$cli" write a.psg --fast --port ftdi
  last_line "fault-$name" "$text"
done <<'EOF'
absent|absent|Pager Power ON Fail !
nothing-on-the-cable|empty|Pager Power ON Fail !
password|password=1234|Password Error
flip|flip=132|Data Checksum Error !
EOF

# ports lists the adapters attached, --json too: one it may not open says why.
export ZELPAQ_FTDI_SIM="FT232R:A10K1234;FT232H:FT1ABCDE;FT232H::denied"
check ports 0 "$cli" ports
expect_in ports out.txt "ftdi:A10K1234  0403:6001  FT232R USB UART  usable"
expect_in ports out.txt "ftdi:FT1ABCDE  0403:6014  Single RS232-HS  usable"
expect_in ports out.txt "ftdi:0403:6014:1  0403:6014  FTDI adapter  not usable: permission denied: the udev rule"
check ports-json 0 "$cli" ports --json
[ "$(jq -r '.[] | select(.kind == "ftdi") | [.port, .serial // "-", .vid, .pid, .usable] | @tsv' out.txt)" = \
  "$(printf 'ftdi:A10K1234\tA10K1234\t1027\t24577\ttrue\nftdi:FT1ABCDE\tFT1ABCDE\t1027\t24596\ttrue\nftdi:0403:6014:1\t-\t1027\t24596\tfalse')" ] &&
  pass || { fail "ports-json: the adapters"; cat out.txt; }
jq -e '.[] | select(.port == "ftdi:0403:6014:1") | .problem | test("udev rule")' out.txt >/dev/null &&
  pass || fail "ports-json: why the adapter cannot be used"
export ZELPAQ_FTDI_SIM=
check ports-none 0 "$cli" ports
expect_in ports-none out.txt "No FTDI USB adapter"

# Which adapter a name means: 'ftdi' only when one is attached.
export ZELPAQ_FTDI_SIM="FT232R:A10K1234:memory=r.bin;FT232H:FT1ABCDE:memory=h.bin"
check two-adapters 3 "$cli" write a.psg --fast --port ftdi
expect_in two-adapters err.txt \
  "port 'ftdi' means the only FTDI adapter attached, and there are 2: ftdi:A10K1234, ftdi:FT1ABCDE; name one of them"
check by-serial 0 "$cli" write a.psg --fast --port ftdi:FT1ABCDE
same_file by-serial-pager a.psg h.bin
[ -e r.bin ] && cmp -s a.psg r.bin && fail "by-serial: the other adapter's pager was written" || pass
check by-ids 0 "$cli" write a.psg --fast --port ftdi:0403:6001:0
same_file by-ids-pager a.psg r.bin
check no-such-serial 3 "$cli" write a.psg --fast --port ftdi:NOPE
expect_in no-such-serial err.txt "no such adapter is attached"

# A pin map moves the signals to the pins the cable has them on.
export ZELPAQ_FTDI_SIM="FT232H:W1:pins=power:D7,sclk_in:D6"
check pins-default 1 "$cli" write a.psg --fast --port ftdi
last_line pins-default "Pager Power ON Fail !"
check pins-map 0 "$cli" write a.psg --fast --port ftdi,pins=power:D7,sclk_in:D6
last_line pins-map "Write Data To Pager Completion"
refused_each bad-pins "pins" <<'EOF'
one-pin|write a.psg --fast --port ftdi,pins=reset:D0
no-pin|write a.psg --fast --port ftdi,pins=power:D8
no-signal|write a.psg --fast --port ftdi,pins=clock:D3
EOF
check bad-pins-reason 2 "$cli" write a.psg --fast --port ftdi,pins=reset:D0
expect_in bad-pins-reason err.txt "power and reset are on one pin"

# What an adapter refuses ends at once (exit 3) with what to do.
while IFS='|' read -r name sim text; do
  export ZELPAQ_FTDI_SIM=$sim
  check "refused-$name" 3 "$cli" write a.psg --fast --port ftdi
  expect_in "refused-$name" err.txt "$text"
done <<'EOF'
no-bit-bang|FT232BM:BM1|an FT232BM has no synchronous bit-bang mode, which the link needs to time its lines
busy|FT232R:B1:busy|it is in use by another program (a serial terminal, another zelpaq, ...): end that program first
denied|FT232R:D1:denied|permission denied: the udev rule that the zelpaq package installs
none|FT232R:X1;FT232R:X2|name one of them
EOF
export ZELPAQ_FTDI_SIM=
check refused-none-attached 3 "$cli" write a.psg --fast --port ftdi
expect_in refused-none-attached err.txt "no FTDI adapter is attached"

# The line trace of a write reads as the virtual pager's: the PC's outputs
# change in the same order, the data line it reads shows the same levels
# (each wire's levels once known; the password's data bits are unknown on
# both), and the power is off at the end.
levels() {  # levels TRACE WIRES: the levels of those wires, in order
  sed -n '/^\$enddefinitions/,$p' "$1" | grep -E "^[01][$2]\$"
}
export ZELPAQ_FTDI_SIM="FT232R:T1"
check trace-virtual 0 "$cli" write a.psg --fast --port virtual --trace v.vcd
for chip in FT232R FT232H; do
  export ZELPAQ_FTDI_SIM="$chip:T1"
  check "trace-$chip" 0 "$cli" write a.psg --fast --port ftdi --trace "$chip.vcd"
  [ "$(levels "$chip.vcd" prdc)" = "$(levels v.vcd prdc)" ] && pass || fail "trace-$chip: the outputs differ from the virtual pager's"
  [ "$(levels "$chip.vcd" D)" = "$(levels v.vcd D)" ] && pass || fail "trace-$chip: the data read differs from the virtual pager's"
  [ "$(levels "$chip.vcd" D | wc -l)" -gt 100 ] && pass || fail "trace-$chip: too few levels read to compare"
  power_off_at_end "trace-$chip" "$chip.vcd"
done

# The program built with libftdi1 runs only the virtual pager on the virtual
# clock (checked without reaching USB).
if [ -n "$real" ]; then
  check real-fast 2 "$real" write a.psg --fast --port ftdi
  expect_in real-fast err.txt "--fast runs only the virtual pager (--port virtual[:OPTIONS])"
fi

finish
