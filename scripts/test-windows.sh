#!/usr/bin/env bash
# Cross-builds the 64-bit Windows module with MinGW-w64 and tests it under Wine:
# the module's exports and imports, and a raw VST3 host that loads it and
# compares its output with the Linux build's.
#
#   QUORIN_WINDOWS_BUILD_DIR  build folder (default build/windows)
#   QUORIN_LINUX_BUILD_DIR    Linux release build holding the reference audio
#                             (default build/release; configured here if absent)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# dpkg-dev unpacks the library sources that build-windows-deps.sh fetches.
ensure_packages "${build_packages[@]}" mingw-w64 libz-mingw-w64-dev wine wine64 dpkg-dev xz-utils \
    xvfb xauth

build_dir="${QUORIN_WINDOWS_BUILD_DIR:-$repo_root/build/windows}"
linux_build="${QUORIN_LINUX_BUILD_DIR:-$repo_root/build/release}"
reference="$linux_build/test-output/raw-host-reference.bin"

echo "=== windows: reference audio from the Linux build"
[ -f "$linux_build/CMakeCache.txt" ] \
    || cmake -S "$repo_root" -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$linux_build" --target quorin_raw_host -j "$jobs"
(cd "$linux_build" && ctest --output-on-failure -R '^raw_host$')

echo "=== windows: static libjpeg, libpng and libexpat for MinGW"
bash "$repo_root/scripts/build-windows-deps.sh" "$build_dir/mingw-deps"

echo "=== windows: configure and build"
cmake -S "$repo_root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$repo_root/cmake/toolchains/x86_64-w64-mingw32.cmake" \
    -DQUORIN_WINDOWS_DEPS_PREFIX="$build_dir/mingw-deps/prefix" \
    -DQUORIN_LINUX_REFERENCE="$reference"
cmake --build "$build_dir" -j "$jobs"

echo "=== windows: tests under Wine"
(cd "$build_dir" && ctest --output-on-failure)
# Let this prefix's Wine server finish before the script ends.
WINEPREFIX="$build_dir/wine-prefix" wineserver -w
