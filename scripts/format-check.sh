#!/usr/bin/env bash
# Checks every C++ source file of the repository against its .clang-format; lists the files
# that differ and fails if any does. `scripts/format-check.sh --fix` formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
bad=$(clang-format --dry-run "${files[@]}" 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning:.*/\1/p' |
    sort -u)
if [ -n "$bad" ]; then
    echo "format: these files differ from .clang-format (scripts/format-check.sh --fix):"
    echo "$bad"
    exit 1
fi
echo "format: ${#files[@]} files as .clang-format has them"
