#!/usr/bin/env bash
# Installs what the build needs, builds the program and starts it.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
"$ROOT/scripts/install-deps.sh"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)"
if [ -x build/release/app/scorelon ]; then
  exec build/release/app/scorelon "$@"
fi
echo "Het programma zelf is nog niet gebouwd: alleen de kernbibliotheken bestaan." >&2
exit 1
