#!/bin/sh
# Builds the window pictures program and renders every window, filled with
# demo data, to PNG files without a display.
#
#     scripts/pictures.sh [OUTPUT_FOLDER]
#
# BUILD_DIR chooses the build folder (default build/pictures); the pictures go
# to OUTPUT_FOLDER (default BUILD_DIR/window-pictures).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/pictures}
out=${1:-$build/window-pictures}

if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
    generator=
    command -v ninja >/dev/null 2>&1 && generator="-G Ninja"
    # shellcheck disable=SC2086
    cmake -S "$root" -B "$build" $generator -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$build" --target window_pictures -j "${JOBS:-4}"

rm -rf "$out"
QT_QPA_PLATFORM=offscreen "$build/tests/pictures/window_pictures" "$out"
echo "The window pictures are in $out"
