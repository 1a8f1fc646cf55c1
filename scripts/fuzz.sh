#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short while from its seeds.
# Usage: scripts/fuzz.sh BUILD_DIR [JOBS]; CONFAB_FUZZ_SECONDS sets the time of each run,
# CONFAB_FUZZ_SEED its seed.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "$1")"  # the runs change folder
jobs="${2:-$(nproc)}"
seconds="${CONFAB_FUZZ_SECONDS:-60}"
# A fixed seed makes a run repeatable: the same build tries the same inputs in the same order.
seed="${CONFAB_FUZZ_SEED:-1}"

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCONFAB_FUZZ=ON -DCONFAB_BENCH=OFF \
    >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_irc_parser fuzz_irc_text fuzz_session

export QT_QPA_PLATFORM=offscreen
runs="$build/fuzz-runs"
rm -rf "$runs"
mkdir -p "$runs"
declare -A seeds=([fuzz_irc_parser]=parser [fuzz_irc_text]=text [fuzz_session]=session)
declare -A maxlen=([fuzz_irc_parser]=12000 [fuzz_irc_text]=4096 [fuzz_session]=4096)
pids=()
names=()
for target in fuzz_irc_parser fuzz_irc_text fuzz_session; do
    mkdir -p "$runs/$target/corpus"
    # Findings land in the run's own folder; the committed seeds stay as they are.
    (cd "$runs/$target" &&
        "$build/fuzz/$target" -max_len="${maxlen[$target]}" -max_total_time="$seconds" -seed="$seed" \
            -print_final_stats=1 corpus "$here/fuzz/corpus/${seeds[$target]}" \
            >log 2>&1) &
    pids+=("$!")
    names+=("$target")
done
failed=0
for i in "${!pids[@]}"; do
    target="${names[$i]}"
    if wait "${pids[$i]}"; then
        echo "fuzz: $target $(grep -m1 -o 'Done [0-9]* runs' "$runs/$target/log" || echo done)"
    else
        echo "fuzz: $target FOUND A FAULT (input in $runs/$target)"
        tail -n 60 "$runs/$target/log"
        failed=$((failed + 1))
    fi
done
[ "$failed" -eq 0 ]
