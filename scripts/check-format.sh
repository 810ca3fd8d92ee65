#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from .clang-format.
#   scripts/check-format.sh          check (what ./test.sh runs)
#   scripts/check-format.sh --fix    rewrite the files that differ
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print)
fi
if [[ "${1:-}" == "--fix" ]]; then
    clang-format -i "${files[@]}"
    exit 0
fi
# One run over every file; each difference is reported as "FILE:LINE:COL: error".
if ! report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
    echo "These files differ from .clang-format (scripts/check-format.sh --fix):" >&2
    grep -oE '^[^:]+:[0-9]+:[0-9]+: error' <<<"$report" | cut -d: -f1 | sort -u | sed 's/^/  /' >&2
    exit 1
fi
echo "All ${#files[@]} C++ files follow .clang-format."
