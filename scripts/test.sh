#!/usr/bin/env bash
# Sets the machine up, checks the format of every C++ file (scripts/format-check.sh), builds
# everything and runs every test. Beside the main tests, which mostly wait on servers, it
# builds and runs the sanitizer build of the unit tests and a short run of each fuzz target
# (scripts/sanitize.sh, scripts/fuzz.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"
# The format goes first: it takes a second and says at once what a review would.
format_status=0
bash "$here/scripts/format-check.sh" || format_status=1

build="${CONFAB_BUILD_DIR:-$here/build}"
jobs="${CONFAB_JOBS:-$(nproc)}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCONFAB_WERROR=ON
cmake --build "$build" -j "$jobs"

# The extra builds share the machine with the tests; a third of it each.
extra=$(( jobs / 3 > 0 ? jobs / 3 : 1 ))
logs="$build/extra-logs"
mkdir -p "$logs"
bash "$here/scripts/sanitize.sh" "$build-asan" "$extra" >"$logs/sanitize.log" 2>&1 &
sanitize=$!
bash "$here/scripts/fuzz.sh" "$build-fuzz" "$extra" >"$logs/fuzz.log" 2>&1 &
fuzz=$!

export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 | tee "$logs/ctest.log" ||
    status=1

for job in sanitize fuzz; do
    pid="${!job}"
    if wait "$pid"; then
        grep -E "^(sanitize|fuzz):" "$logs/$job.log" || true
    else
        echo "== $job failed:"
        tail -n 80 "$logs/$job.log"
        status=1
    fi
done
[ "$format_status" -eq 0 ] || { echo "== format check failed (scripts/format-check.sh --fix)"; status=1; }
# The main tests' summary stays the last thing said.
grep -E "tests passed|tests failed out of|Total Test time" "$logs/ctest.log" || true
exit "$status"
