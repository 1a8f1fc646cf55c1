#!/usr/bin/env bash
# AddressSanitizer and UndefinedBehaviorSanitizer over the unit tests of the wire layer, the
# automation runtime and the chat protocol component (the long flood test stays out).
# Usage: scripts/sanitize.sh BUILD_DIR [JOBS]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "$1")"  # the runs change folder
jobs="${2:-$(nproc)}"

# Warnings are the main build's to check: with the sanitizers GCC warns of what it cannot see.
san="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
link="-fsanitize=address,undefined"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCONFAB_BENCH=OFF "-DCMAKE_C_FLAGS=$san" "-DCMAKE_CXX_FLAGS=$san" \
    "-DCMAKE_EXE_LINKER_FLAGS=$link" "-DCMAKE_SHARED_LINKER_FLAGS=$link" \
    "-DCMAKE_MODULE_LINKER_FLAGS=$link" >/dev/null

tests=(
    tests/chatpr/irc/chatpr_irc_test
    tests/platform/text/text_tests
    tests/platform/automation/automation_tests
    tests/chatpr/component/chatpr_component_unit_test
    tests/chatpr/component/chatpr_component_session_test
    tests/chatpr/component/chatpr_component_scripted_test
    tests/chatpr/component/chatpr_component_module_test
    tests/chatpr/client/chatpr_client_unit_test
    tests/chatpr/client/chatpr_connection_test
    tests/chatpr/component/chatpr_component_test
)
targets=()
for t in "${tests[@]}"; do
    targets+=("$(basename "$t")")
done
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:disable_coredump=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp"
logs="$build/sanitize-logs"
mkdir -p "$logs"
pids=()
for t in "${tests[@]}"; do
    name="$(basename "$t")"
    (cd "$build" && "./$t" --gtest_brief=1 >"$logs/$name.log" 2>&1) &
    pids+=("$!")
done
failed=0
for i in "${!tests[@]}"; do
    name="$(basename "${tests[$i]}")"
    if wait "${pids[$i]}"; then
        echo "sanitize: $name passed"
    else
        echo "sanitize: $name FAILED"
        tail -n 40 "$logs/$name.log"
        failed=$((failed + 1))
    fi
done
echo "sanitize: $((${#tests[@]} - failed)) of ${#tests[@]} test programs passed"
[ "$failed" -eq 0 ]
