#!/bin/bash
# FLAGWAVE.COM asks nothing of a maths coprocessor, so that it runs on a
# 386SX or a 486SX: its code, disassembled as the 16-bit code it is, holds
# no 387 instruction (the escapes D8h to DFh, which objdump names f..., and
# FWAIT, which it names fwait).
# Usage: no_coprocessor.sh BIN_DIR SOURCE_DIR HELPER_DIR
set -euo pipefail
bin=$1
elf=$bin/../dos/FLAGWAVE.COM.elf

if [ ! -f "$elf" ]; then
    echo "SKIP: FLAGWAVE.COM was not built (no g++ for 16-bit code)"
    exit 77
fi
if ! command -v objdump >/dev/null; then
    echo "SKIP: no objdump here"
    exit 77
fi

# The instruction is the third tab-separated field of each line of code.
listing=$(objdump -d -M i8086 "$elf")
instructions=$(awk -F'\t' 'NF >= 3' <<<"$listing" | wc -l)
coprocessor=$(awk -F'\t' 'NF >= 3 && $3 ~ /^f/' <<<"$listing")
if [ "$instructions" -lt 1000 ]; then
    echo "FAIL: only $instructions instructions in $elf: not its code"
    exit 1
fi
if [ -n "$coprocessor" ]; then
    echo "FAIL: FLAGWAVE.COM has coprocessor instructions:"
    echo "$coprocessor"
    exit 1
fi
echo "PASS: none of FLAGWAVE.COM's $instructions instructions is the coprocessor's"
