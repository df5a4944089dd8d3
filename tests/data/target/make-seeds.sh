#!/bin/sh
# Writes the seed inputs of the memory-operation sequences (the fuzz target
# target_memory_ops and its mutation test) into this directory. An input is
# a series of operations, each an operation byte and its arguments; see
# tests/target/MemoryOpsExercise.h for what each byte chooses.
set -e
cd "$(dirname "$0")"

# bytes N...: the bytes of the numbers; word N: four bytes, high first.
bytes() {
    for b; do
        printf "\\$(printf %03o "$b")"
    done
}
word() { bytes $(($1 >> 24 & 255)) $(($1 >> 16 & 255)) $(($1 >> 8 & 255)) $(($1 & 255)); }
# flash OFFSET: an address in the flash; size N: a length of N bytes.
flash() { bytes 1; word $((0x100 + $1)); }
size() { bytes 5; word "$1"; }
# file SECTIONS [WRAP]: a load file of program sections "OFFSET:LENGTH:FLAGS"
# (flags 5: named "text", with data) and a 4-byte data section.
file() {
    count=0
    for section in $1; do count=$((count + 1)); done
    bytes "$count"
    for section in $1; do
        flash "${section%%:*}"
        rest=${section#*:}
        size "${rest%%:*}"
        bytes "${rest#*:}"
    done
    bytes 16 1 3 4
    [ "$count" -lt 2 ] || bytes "${2:-0}"
    bytes 0
}

# Lock 5000 bytes in 1 KiB blocks; unlock 4 KiB in blocks of 256.
{ bytes 0 0 4 5 1 0; flash 0; size 5000; bytes 0 0 5 4 2 0; flash 0x10; size 0x1000; } >seed-ranges.memops
# Inside a frame: erase everything, then a range of what is already erased.
{ bytes 9 8 0 3 0; flash 0; bytes 0; size 0x1000; bytes 10; } >seed-frame.memops
# 256-byte sectors, 1 KiB erase and write blocks: erase, download, verify, upload.
{
    bytes 13 0 0x30 0 0 3 5 0 0 0 5
    for op in 6 4 5; do bytes "$op"; file "0:0x800:5"; bytes 0 1; done
    bytes 7; file "0:0x800:5"
} >seed-download.memops
# A cancel point, a failing memory and a lock block size of 0.
{
    bytes 11 3 4; file "0:0x1000:5 0x2000:0x100:2"; bytes 0 0
    bytes 12 0 5 3 0 0 1 1; size 0x400
    bytes 0 0 4 0 1 0 0 1 1 0x10
} >seed-faults.memops
# Ranges up to and past the top of the address space, a section across it,
# the fit check and the section lock.
{
    bytes 1 0 0 4 3 1 0 0 4 4 0x10 14 1; file "0:0x10:5 0x20:0x10:6" 1
    bytes 15 0; file "0:0x100:5"; bytes 1
} >seed-wrap.memops
