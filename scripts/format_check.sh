#!/usr/bin/env bash
# Fails when clang-format-14 with the tree's .clang-format would change any C++ file git tracks,
# and names each file that drifts. Batches of files are checked side by side: a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format-14 > /dev/null; then
  echo "format check: clang-format-14 is missing; bash scripts/setup.sh installs it" >&2
  exit 2
fi
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
git ls-files -z '*.cpp' '*.hpp' '*.h' '*.cc' |
  xargs -0 -n 40 -P "$(nproc)" clang-format-14 --style=file --dry-run --Werror 2> "$log" ||
  status=$?
if [ "$status" -eq 0 ]; then
  echo "format check: every tracked C++ file follows .clang-format"
  exit 0
fi
drift="$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' "$log" |
  sort -u)"
if [ -z "$drift" ]; then
  # Not a format difference: clang-format itself failed.
  cat "$log" >&2
  echo "format check: clang-format-14 failed" >&2
  exit "$status"
fi
echo "format check: these files drift from .clang-format" \
  "(clang-format-14 -i --style=file <file> formats one):" >&2
sed 's/^/  /' <<< "$drift" >&2
exit 1
