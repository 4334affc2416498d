#!/usr/bin/env bash
# Formats our C++ sources with clang-format and the style in .clang-format.
#
#   scripts/format.sh           rewrites every source file in place
#   scripts/format.sh --check   changes nothing; lists the files that are not
#                               formatted and fails when there is one
#
# The files are the .h and .cpp files below opf/, model/, server/, tests/,
# bench/, gradesheet/ and app/ (the folders that exist): in a git checkout the
# tracked ones plus new files git does not ignore, otherwise every one found.
# CLANG_FORMAT names the program to use; by default clang-format-14, else
# clang-format. Versions other than 14 may format a few constructs differently.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)"
FOLDERS=(opf model server tests bench gradesheet app)

check=0
case "${1:-}" in
  "") ;;
  --check) check=1 ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

CF="${CLANG_FORMAT:-}"
if [ -z "$CF" ]; then
  CF="$(command -v clang-format-14 || command -v clang-format || true)"
fi
if [ -z "$CF" ]; then
  echo "clang-format not found: install clang-format (Debian: apt-get install clang-format)" >&2
  exit 2
fi

cd "$ROOT"
if [ ! -f .clang-format ]; then
  echo "no .clang-format in $ROOT" >&2
  exit 2
fi

version="$("$CF" --version 2>/dev/null | sed -n 's/.*clang-format version \([0-9][0-9]*\).*/\1/p' || true)"
if [ "$version" != "14" ]; then
  echo "note: $CF is version ${version:-unknown}; the style is checked with version 14" >&2
fi

dirs=()
for d in "${FOLDERS[@]}"; do
  [ -d "$d" ] && dirs+=("$d")
done
if [ ${#dirs[@]} -eq 0 ]; then
  echo "no source folders in $ROOT" >&2
  exit 2
fi

# NUL-separated list of the files, paths relative to the root.
list_files() {
  if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$ROOT" ]; then
    local specs=()
    for d in "${dirs[@]}"; do specs+=("$d/*.h" "$d/*.cpp"); done
    git ls-files -z --cached --others --exclude-standard -- "${specs[@]}" |
      while IFS= read -r -d '' f; do
        # A tracked file deleted in the working tree is skipped.
        if [ -f "$f" ]; then printf '%s\0' "$f"; fi
      done
  else
    find "${dirs[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) -print0
  fi | sort -zu
}

files=()
while IFS= read -r -d '' f; do files+=("$f"); done < <(list_files)
if [ ${#files[@]} -eq 0 ]; then
  echo "no source files found" >&2
  exit 0
fi

jobs="$(nproc 2>/dev/null || echo 4)"

if [ $check -eq 0 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 20 -P "$jobs" "$CF" -i --style=file
  echo "Formatted ${#files[@]} files with $CF."
  exit 0
fi

# Each batch of files is checked by one clang-format, which writes its report
# to a log of its own: "<file>:<line>:<col>: error: code should be
# clang-formatted" names a file that is not formatted.
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
printf '%s\0' "${files[@]}" | xargs -0 -n 20 -P "$jobs" sh -c '
  cf="$0"; log="$(mktemp "$1/check.XXXXXX")"; shift
  "$cf" --dry-run -Werror --ferror-limit=1 --style=file "$@" >/dev/null 2>"$log"
  status=$?
  if [ $status -gt 1 ] || { [ $status -eq 1 ] && ! grep -q "code should be clang-formatted" "$log"; }; then
    echo "clang-format failed ($status) on: $*" >>"$log"
  fi
  exit 0' "$CF" "$logs"
bad="$(cat "$logs"/check.* |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)"
if grep -h "clang-format failed" "$logs"/check.* >&2; then
  exit 1
fi
if [ -n "$bad" ]; then
  echo "Not formatted (run scripts/format.sh, or build the 'format' target):"
  printf '%s\n' "$bad" | sed 's/^/  /'
  exit 1
fi
echo "All ${#files[@]} files are formatted."
