#!/usr/bin/env bash
# Installs what the tests need, builds once per configuration and runs every test:
#   release  - unit and host tests, benchmarks built (not run)
#   asan     - the same tests with AddressSanitizer + UndefinedBehaviorSanitizer
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ensure_packages "${build_packages[@]}" googletest libgtest-dev libbenchmark-dev \
    xvfb xauth fonts-dejavu-core

run_config() {
    local name="$1"; shift
    local build_dir="$repo_root/build/$name"
    echo "=== $name: configure and build"
    cmake -S "$repo_root" -B "$build_dir" -G Ninja "$@"
    cmake --build "$build_dir" -j "$jobs"
    echo "=== $name: tests"
    (cd "$build_dir" && xvfb-run -a ctest --output-on-failure)
}

run_config release -DCMAKE_BUILD_TYPE=Release

# Leaks are the framework's business at shutdown (its singletons); everything
# else ASan and UBSan can find fails the run.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_config asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIN_SANITIZE=ON

bash "$repo_root/scripts/test-windows.sh"

echo "All tests passed."
