#!/usr/bin/env bash
# Builds static MinGW-w64 (x86_64) copies of libjpeg-turbo, libpng and libexpat
# for the Windows module, from Debian's own source packages (with Debian's
# patches applied, as the Linux build gets them).
#
#   scripts/build-windows-deps.sh <work-dir>
#
# Installs into <work-dir>/prefix (include/, lib/, and expat's CMake package in
# lib/cmake/). Debian has no MinGW builds of these libraries and its framework
# package ships without the bundled copies, so the cross build needs these. The system's apt configuration is left alone:
# the source index lives in a private source list and state directory under
# <work-dir>. A finished build is kept (stamp file) so later runs return at once.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

work="$(mkdir -p "${1:?usage: $0 <work-dir>}" && cd "$1" && pwd)"
prefix="$work/prefix"
stamp="$prefix/.quorin-deps-v2"
[ -f "$stamp" ] && { echo "MinGW deps up to date: $prefix"; exit 0; }

host=x86_64-w64-mingw32
toolchain="$repo_root/cmake/toolchains/x86_64-w64-mingw32.cmake"

# --- Fetch the sources with a private apt setup --------------------------------
apt_dir="$work/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$work/src"

# deb-src lines for the mirrors this machine already uses (deb822 or one-line).
mirror="$( (cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list 2>/dev/null || true) \
    | grep -v '^[[:space:]]*#' | grep -oE 'https?://[^ ]+/debian/?( |$)' | head -n1 | tr -d ' ')"
mirror="${mirror:-http://deb.debian.org/debian}"
mirror="${mirror%/}"
cat > "$apt_dir/sources.list" <<EOF
deb-src $mirror bookworm main
deb-src $mirror bookworm-updates main
EOF

apt_opts=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=/dev/null"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o "Dir::Cache::pkgcache="
    -o "Dir::Cache::srcpkgcache="
    -o "APT::Sandbox::User=root"
)

fetch_source() {
    local pkg="$1"
    if ! compgen -G "$work/src/$pkg-*/" > /dev/null && ! compgen -G "$work/src/${pkg%1.6}-*/" > /dev/null; then
        (cd "$work/src" && apt-get "${apt_opts[@]}" source -qq "$pkg")
    fi
}

apt-get "${apt_opts[@]}" update -qq
fetch_source libjpeg-turbo
fetch_source libpng1.6
fetch_source expat

jpeg_src="$(ls -d "$work"/src/libjpeg-turbo-*/ | head -n1)"
png_src="$(ls -d "$work"/src/libpng1.6-*/ | head -n1)"
expat_src="$(ls -d "$work"/src/expat-*/ | head -n1)expat"

cross_cmake=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
             -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON)

# --- libjpeg-turbo -------------------------------------------------------------
# SIMD needs nasm and buys nothing for one artwork decode; the static library
# is all the module links.
cmake -S "$jpeg_src" -B "$work/build-jpeg" "${cross_cmake[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
    -DWITH_JPEG8=OFF -DCMAKE_SYSTEM_PROCESSOR=AMD64
cmake --build "$work/build-jpeg" -j "$jobs"
cmake --install "$work/build-jpeg"

# The framework compiles the decoder with JPEG_INTERNALS, which pulls in
# jpegint.h; the library's install omits that private header.
install -m 644 "$jpeg_src/jpegint.h" "$prefix/include/jpegint.h"

# jconfig.h declares `typedef unsigned char boolean` only `#ifndef __RPCNDR_H__`.
# The framework includes jpeglib.h inside its own namespace, after windows.h has
# brought in rpcndr.h (and a global `boolean`), and then names
# `jpeglibNamespace::boolean`, which the guard leaves undeclared. Both are
# unsigned char, so declaring it unconditionally in this copy is harmless.
sed -i 's|^#ifndef __RPCNDR_H__[[:space:]]*/\* don.t conflict if rpcndr.h already read \*/|#if 1 /* Quorin: always declare it, see scripts/build-windows-deps.sh */|' \
    "$prefix/include/jconfig.h"
grep -q '^#if 1 /\* Quorin' "$prefix/include/jconfig.h" \
    || { echo "jconfig.h: boolean guard not found, check the patch above" >&2; exit 1; }

# --- libpng ----------------------------------------------------------------------
cmake -S "$png_src" -B "$work/build-png" "${cross_cmake[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_INCLUDE_DIR=/usr/$host/include -DZLIB_LIBRARY=/usr/$host/lib/libz.a \
    -DSKIP_INSTALL_EXECUTABLES=ON -DSKIP_INSTALL_PROGRAMS=ON
cmake --build "$work/build-png" -j "$jobs"
cmake --install "$work/build-png"

# --- libexpat --------------------------------------------------------------------
# Debian builds expat with autotools, whose configure defines XML_DTD and XML_NS
# as 1; the CMake template defines them empty, and Debian's security patches
# test `#if XML_DTD == 1`. Give both the value 1 so this copy compiles the same
# code as Debian's library.
sed -i -E 's|^#cmakedefine (XML_DTD\|XML_NS)$|#cmakedefine \1 1|' "$expat_src/expat_config.h.cmake"
[ "$(grep -cE '^#cmakedefine (XML_DTD|XML_NS) 1$' "$expat_src/expat_config.h.cmake")" -eq 2 ] \
    || { echo "expat_config.h.cmake: XML_DTD/XML_NS lines not found, check the patch above" >&2; exit 1; }
# Static: its CMake package then carries XML_STATIC for the importing side.
cmake -S "$expat_src" -B "$work/build-expat" "${cross_cmake[@]}" \
    -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
    -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF \
    -DEXPAT_DTD=ON -DEXPAT_NS=ON
cmake --build "$work/build-expat" -j "$jobs"
cmake --install "$work/build-expat"
grep -qE '^#define XML_DTD 1$' "$work/build-expat/expat_config.h" \
    || { echo "expat: XML_DTD is not 1 in the generated expat_config.h" >&2; exit 1; }

touch "$stamp"
echo "MinGW deps built: $prefix"
