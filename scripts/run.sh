#!/usr/bin/env bash
# Installs what the build needs, builds the program and starts it; arguments
# go to the program. As long as the tree holds no program (app/), it says so
# at once instead of building the libraries for nothing.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
if [ ! -f "$ROOT/app/CMakeLists.txt" ]; then
  echo "Het programma zelf bestaat nog niet: er zijn alleen de kernbibliotheken (opf, model, server)." >&2
  echo "Met ./scripts/test.sh worden die gebouwd en getest." >&2
  exit 1
fi
"$ROOT/scripts/install-deps.sh"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)"
exec build/release/app/scorelon "$@"
