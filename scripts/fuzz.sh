#!/usr/bin/env bash
# Tarnwick, a browser and installer for UMOD archives.
# Copyright (C) 2026 The Tarnwick developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the fuzzing harnesses with clang into build-fuzz/ and runs each for
# the given number of seconds, one after the other, on a corpus that grows
# from seeds the test fixtures make. Any finding (a sanitizer report, a crash,
# a leak, an input that runs for over 10 s or asks for more memory than the
# limits) fails the run; the input is kept in build-fuzz/findings/.
# Usage: scripts/fuzz.sh SECONDS [HARNESS...]
set -euo pipefail
cd "$(dirname "$0")/.."

duration=${1:?usage: scripts/fuzz.sh SECONDS [HARNESS...]}
shift
build=${FUZZ_BUILD:-build-fuzz}

bash scripts/setup-deps.sh clang
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S fuzz -B "$build" -G Ninja "${launcher[@]}" >/dev/null
cmake --build "$build" -j2

rm -rf "$build/seeds"
"$build/MakeFuzzSeeds" "$build/seeds"
mkdir -p "$build/findings" "$build/logs"

# AddressSanitizer keeps up to 256 MiB of freed memory to catch late uses;
# that would count against the memory limit, which is meant for the parsers.
export ASAN_OPTIONS="quarantine_size_mb=32${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || mapfile -t harnesses < "$build/harnesses.txt"

failed=()
for harness in "${harnesses[@]}"; do
  mkdir -p "$build/corpus/$harness"
  log="$build/logs/$harness.log"
  if "$build/$harness" -max_total_time="$duration" -rss_limit_mb=256 -malloc_limit_mb=64 -timeout=10 \
       -print_final_stats=1 -artifact_prefix="$build/findings/$harness-" \
       "$build/corpus/$harness" "$build/seeds/$harness" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$harness: ${runs:-?} runs in ${duration} s, no finding"
  else
    echo "$harness: FINDING (log: $log)"
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$log" | head -20 || tail -30 "$log"
    failed+=("$harness")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]}"
  exit 1
fi
