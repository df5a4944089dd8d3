#!/bin/sh
# Writes the small load files in seeds/ that the mutation test and the fuzz
# entry start from: each text format with a gap, a 64 KiB boundary and a start
# address. Needs srecord (srec_cat) and od.
set -e
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf '\000\001\002\003\004\005\006\007\010\011\012\013\014\015\016\017ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789' > "$tmp/a.bin"
printf '\377\376\375\374hello' > "$tmp/b.bin"
inputs="$tmp/a.bin -binary -offset 0x0800FFF0 $tmp/b.bin -binary -offset 0x08010100"
srec_cat $inputs -execution-start-address=0x08000009 -o seeds/seed.hex -intel
srec_cat $inputs -execution-start-address=0x08000009 -o seeds/seed.srec -motorola
srec_cat $tmp/a.bin -binary -offset 0x1230 -o seeds/seed.s19 -motorola -address-length=2 -execution-start-address=0
srec_cat $tmp/a.bin -binary -offset 0xFFFFF0 -o seeds/seed-s2.srec -motorola -address-length=3 -execution-start-address=0x123456
srec_cat $inputs -o seeds/seed.txt -ti-txt
cp "$tmp/a.bin" seeds/seed.bin
# The hex listing: address, then " XX" per byte, 16 bytes a line.
od -An -tx1 -v -w16 "$tmp/a.bin" | awk '{ line = sprintf("%08X", 4096 + 16 * (NR - 1)); for (i = 1; i <= NF; i++) line = line " " toupper($i); print line }' > seeds/seed.lst
# Intel HEX with segment addresses and a start segment address.
printf ':020000021000EC\n:0400000001020304F2\n:0400000312345678E5\n:00000001FF\n' > seeds/seed-segment.hex
