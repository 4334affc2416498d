#!/usr/bin/env bash
# Installs what the build needs, builds the project twice (a plain build with
# the benchmarks, and an AddressSanitizer + UBSan build) and runs every test in
# both. The plain build's CTest summary is the last thing printed. Both builds
# are unoptimised to keep CI quick; benchmarks are only compiled here (run them
# from a Release build, see the README).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
JOBS="$(nproc)"

"$ROOT/scripts/install-deps.sh"

# Let ccache reuse objects across checkouts in other folders.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"

cmake -S . -B build/plain -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS_DEBUG="-O0" -DSCORELON_BUILD_BENCH=ON -DSCORELON_CHECK_HEADERS=ON >/dev/null
cmake --build build/plain -j "$JOBS"

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" -DSCORELON_SANITIZE=ON >/dev/null
cmake --build build/sanitize -j "$JOBS"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp"

echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer =="
ctest --test-dir build/sanitize -j "$JOBS" --output-on-failure

echo "== Tests =="
ctest --test-dir build/plain -j "$JOBS" --output-on-failure
