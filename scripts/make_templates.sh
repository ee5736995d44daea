#!/usr/bin/env bash
# Remakes every XLS template in templates/ from its flat-ODS source (templates/<name>.fods ->
# templates/<name>.xls) with headless LibreOffice. A private profile keeps the conversion away
# from any LibreOffice the user has open. Usage: scripts/make_templates.sh [name ...]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$root/templates"
profile="$(mktemp -d)"
out="$(mktemp -d)"
trap 'rm -rf "$profile" "$out"' EXIT

if [ $# -gt 0 ]; then
  sources=()
  for n in "$@"; do sources+=("$dir/${n%.fods}.fods"); done
else
  sources=("$dir"/*.fods)
fi

for src in "${sources[@]}"; do
  [ -f "$src" ] || { echo "no such source: $src" >&2; exit 1; }
  soffice -env:UserInstallation="file://$profile" --headless --norestore --nologo \
    --convert-to 'xls:MS Excel 97' --outdir "$out" "$src" >/dev/null
  name="$(basename "${src%.fods}")"
  [ -s "$out/$name.xls" ] || { echo "conversion failed: $src" >&2; exit 1; }
  mv -f "$out/$name.xls" "$dir/$name.xls"
  echo "made templates/$name.xls"
done
