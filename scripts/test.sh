#!/usr/bin/env bash
# Installs what the tests need, builds once per configuration and runs every test:
#   release  - unit and host tests, benchmarks built (not run)
#   asan     - the same tests with AddressSanitizer + UndefinedBehaviorSanitizer
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ensure_packages "${build_packages[@]}" googletest libgtest-dev libbenchmark-dev \
    xvfb xauth fonts-dejavu-core clang libclang-rt-14-dev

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

# The state restore under libFuzzer (tests/fuzz) for a fixed time, two minutes.
# Inputs may grow to 64 KB, past the deepest nesting seed. libFuzzer adds what
# it finds to its first corpus folder, so it works on a copy of the committed
# seeds. Any crash, sanitizer report, broken check or input that takes over
# 10 s fails the run.
fuzz_seconds=120
fuzz_dir="$repo_root/build/fuzz"
echo "=== fuzz: configure and build"
CC=clang CXX=clang++ cmake -S "$repo_root" -B "$fuzz_dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIN_FUZZ=ON -DQUORIN_BUILD_TESTS=OFF
cmake --build "$fuzz_dir" -j "$jobs" --target quorin_state_fuzz
echo "=== fuzz: $fuzz_seconds s"
rm -rf "$fuzz_dir/run"
mkdir -p "$fuzz_dir/run/findings"
cp -R "$repo_root/tests/fuzz/corpus" "$fuzz_dir/run/corpus"
ASAN_OPTIONS="detect_leaks=0" "$fuzz_dir/tests/fuzz/quorin_state_fuzz" \
    "$fuzz_dir/run/corpus" -dict="$repo_root/tests/fuzz/state.dict" \
    -max_total_time="$fuzz_seconds" -max_len=65536 -timeout=10 \
    -artifact_prefix="$fuzz_dir/run/findings/"

bash "$repo_root/scripts/test-windows.sh"

echo "All tests passed."
