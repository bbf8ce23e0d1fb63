#!/usr/bin/env bash
# Builds the plug-in in Release and installs the bundle into ~/.vst3.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ensure_packages "${build_packages[@]}"

build_dir="$repo_root/build/plugin"
cmake -S "$repo_root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORIN_BUILD_TESTS=OFF
cmake --build "$build_dir" --target QuorinFX_VST3 -j "$jobs"

bundle="$build_dir/QuorinFX_artefacts/Release/VST3/Quorin FX.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Quorin FX.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed: $HOME/.vst3/Quorin FX.vst3"
