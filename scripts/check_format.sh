#!/usr/bin/env bash
# Fails, naming the files, when a C++ file of the tree is off the committed .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
# clang-format reports every place off the format as "file:line:col: error: ..." and goes on
# with the next file; the files are gathered from those lines.
report=$(git ls-files -z '*.cpp' '*.h' |
         xargs -0 -n 32 -P "$(nproc)" "$CLANG_FORMAT" --dry-run -Werror 2>&1 || true)
off=$(printf '%s\n' "$report" | sed -n 's/^\([^: ][^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ -n "$off" ]; then
  echo "Off the committed .clang-format (run clang-format -i on them):" >&2
  printf '%s\n' "$off" | sed 's/^/  /' >&2
  exit 1
fi
if printf '%s\n' "$report" | grep -q .; then
  # anything else clang-format said (a broken .clang-format, a file it cannot read)
  printf '%s\n' "$report" >&2
  exit 1
fi
echo "format: every C++ file follows .clang-format"
