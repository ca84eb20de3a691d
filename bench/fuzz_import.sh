#!/usr/bin/env bash
# Builds the libFuzzer target of the Access import's conversions with clang and runs it for a
# while (default 120 s), printing libFuzzer's own figures. Not part of the tests or CI.
#   bench/fuzz_import.sh [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-120}"
build="$root/build-fuzz-import"
CXX=clang++ CC=clang cmake -S "$root/fuzz/import" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
nice -n 10 cmake --build "$build" >/dev/null
corpus="$build/corpus"
mkdir -p "$corpus"
# Seeds: a real Access header and a few values in the forms the reader gives.
head -c 512 "$root/../shared/testdata/access/testAccess2_2000.mdb" > "$corpus/jet4-header" 2>/dev/null || true
printf '\x03\x07%s' '6.2300' > "$corpus/currency"
printf '\x05\x04%s' '2015-06-24 00:00:00' > "$corpus/date"
printf '\x00\x07%s' '1.234,50' > "$corpus/amount-text"
ASAN_OPTIONS=detect_leaks=0 nice -n 10 "$build/fuzz_import_values" -max_total_time="$seconds" \
  -print_final_stats=1 "$corpus" 2>&1 | grep -E '^(#[0-9]+.*DONE|stat::|INFO: Loaded|==.*ERROR|SUMMARY)' || true
