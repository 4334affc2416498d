#!/usr/bin/env bash
# Installs what the build needs, builds the project once with Clang 14 under
# AddressSanitizer and UBSan (with the header check, and the benchmarks
# compiled but not run: run them from a Release build, see the README),
# compiles the run command's sources as the run command does, and runs every
# test in the first build. The build is unoptimised to keep CI quick.
# At the end it prints how long each phase took, so that a slower build or
# test run shows, and how many tests passed.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
# SCORELON_JOBS (or --jobs N) limits the parallel compiler runs and tests on
# a shared machine; the default is one per processor.
JOBS="${SCORELON_JOBS:-$(nproc)}"
if [ "${1:-}" = "--jobs" ] && [ $# -ge 2 ]; then JOBS="$2"; shift 2; fi
case "$JOBS" in
  '' | *[!0-9]* | 0) echo "--jobs takes a positive whole number, not \"$JOBS\"" >&2; exit 2 ;;
esac

# Let ccache reuse objects across checkouts in other folders (those compiled
# without a precompiled header: a Clang one holds its folder's path).
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp"

LOGS="$(mktemp -d)"
PHASES=()
phase_start=0
start_all=$(date +%s)

begin() {
  echo "== $1 =="
  PHASES+=("$1")
  phase_start=$(date +%s)
}
end() {
  PHASES[${#PHASES[@]} - 1]="${PHASES[${#PHASES[@]} - 1]}|$(($(date +%s) - phase_start))"
}

# ctest's "N% tests passed, F tests failed out of T" of a run, as "T F".
counts() {
  sed -n 's/.* tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\2 \1/p' "$1" | tail -n 1
}

summary() {
  local status=$?
  set +e
  echo
  echo "== Time per phase =="
  local entry
  for entry in "${PHASES[@]}"; do
    local name="${entry%|*}" seconds="${entry##*|}"
    if [ "$seconds" = "$entry" ]; then seconds="$(($(date +%s) - phase_start)) s (stopped)"; else seconds="$seconds s"; fi
    printf '  %-28s %s\n' "$name" "$seconds"
  done
  printf '  %-28s %s s\n' "total" "$(($(date +%s) - start_all))"
  local passed=0 failed=0 run total bad
  for run in "$LOGS"/*.ctest; do
    [ -f "$run" ] || continue
    read -r total bad <<<"$(counts "$run")"
    passed=$((passed + ${total:-0} - ${bad:-0}))
    failed=$((failed + ${bad:-0}))
  done
  rm -rf "$LOGS"
  echo "Tests: $passed passed, $failed failed"
  exit "$status"
}
trap summary EXIT

begin "packages"
"$ROOT/scripts/install-deps.sh"
end

# Clang 14 compiles the instrumented build in about half of GCC's time. GCC
# builds the program in the run command (scripts/run.sh) and the Release
# benchmarks. A folder configured for another compiler is made again: CMake
# keeps a folder's compiler.
if [ -f build/sanitize/CMakeCache.txt ] &&
   ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++-14$" build/sanitize/CMakeCache.txt; then
  rm -rf build/sanitize
fi

begin "build"
# Without debug information: an AddressSanitizer report names the functions
# of its stacks but not their lines (UBSan's reports give the line all the
# same); line tables (-g1) cost about a ninth of the build's time.
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_CXX_FLAGS_DEBUG="-O0" \
      -DSCORELON_UNITY_BUILD=ON -DSCORELON_SANITIZE=ON -DSCORELON_BUILD_BENCH=ON \
      -DSCORELON_CHECK_HEADERS=ON -DSCORELON_RUN_BUILD_CHECK=ON >/dev/null
cmake --build build/sanitize -j "$JOBS"
end

# The run command (scripts/run.sh) builds with GCC, Release, one source at a
# time: a source that lacks an include a batch-mate gives it above, or an
# error only GCC reports, fails here as it would fail the run command. Every
# source of the program and the demo website is compiled as the run command
# compiles it, without writing code; the headers their own sources include
# first are checked here too, not by the header check above.
begin "run command's sources"
python3 "$ROOT/scripts/check-run-build.py" --jobs "$JOBS"
end

begin "tests"
echo "(under AddressSanitizer and UndefinedBehaviorSanitizer)"
ctest --test-dir build/sanitize -j "$JOBS" --output-on-failure | tee "$LOGS/sanitize.ctest"
end
