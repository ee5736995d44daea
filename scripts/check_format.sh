#!/usr/bin/env bash
# Fails, naming the files, when a C++ file of the tree is off the committed .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
off=()
while IFS= read -r -d '' f; do
  if ! "$CLANG_FORMAT" --dry-run -Werror "$f" >/dev/null 2>&1; then
    off+=("$f")
  fi
done < <(git ls-files -z '*.cpp' '*.h')
if [ ${#off[@]} -gt 0 ]; then
  echo "Off the committed .clang-format (run clang-format -i on them):" >&2
  printf '  %s\n' "${off[@]}" >&2
  exit 1
fi
echo "format: every C++ file follows .clang-format"
