#!/usr/bin/env bash
# Fails when a layer below the grade sheet includes Qt.
set -euo pipefail
ROOT="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
status=0
for dir in opf model server; do
  [ -d "$ROOT/$dir" ] || continue
  if grep -rnE '^\s*#\s*include\s*[<"]Q[A-Za-z]*(/|>|")' "$ROOT/$dir"; then
    echo "Qt included in $dir/: only gradesheet/ and app/ may use Qt." >&2
    status=1
  fi
done
exit $status
