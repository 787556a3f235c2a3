#!/usr/bin/env bash
# Builds everything and runs every test; exits non-zero on any failure.
# After the normal build and its tests: clang-tidy, the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the threaded parts under
# ThreadSanitizer, and a short run of every fuzz target.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
cd "$repo"
tools/install-deps.sh
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure

jobs="$(nproc)"

# Static checks on the program's code (checks listed in .clang-tidy; any finding fails).
cmake -S . -B build-tidy -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DZELVANE_BUILD_APP=ON \
    -DZELVANE_BUILD_TESTS=OFF -DZELVANE_BUILD_BENCH=OFF >/dev/null
echo "clang-tidy: src/schematic (with legacy and sexpr) src/table src/app src/cli"
repo_re="$(printf '%s' "$repo" | sed 's/[][\.*^$+?(){}|]/\\&/g')"
run-clang-tidy-14 -p build-tidy -quiet -j "$jobs" "^$repo_re/src/(schematic|table|app|cli)/(sexpr/|legacy/)?[^/]*\.cpp\$" \
    >build-tidy/clang-tidy.log 2>&1 || { cat build-tidy/clang-tidy.log; exit 1; }
echo "clang-tidy: no findings"

# The whole suite, GUI tests included, with AddressSanitizer (leak detection on) and
# UndefinedBehaviorSanitizer; any report ends the test that met it with a failure.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVANE_SANITIZE=ON \
    -DZELVANE_BUILD_APP=ON -DZELVANE_FUZZ=OFF -DZELVANE_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:check_initialization_order=1 \
LSAN_OPTIONS=suppressions="$repo/tools/lsan.supp":print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"

# The threads (the loader's read-ahead, the save's planning, the command line's row
# output, the sort's record moves) under ThreadSanitizer: the tests that load, save, read
# lines, move records and run the command line.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
    -DZELVANE_BUILD_APP=OFF -DZELVANE_FUZZ=OFF -DZELVANE_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan --target schematic_tests table_tests cli_tests zelvane-cli
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -j "$jobs" \
    -R '^(FileReadAhead|SexprReadAhead|Sexpr|Loader|CorpusLoad|HostileInput|LineReader|RecordText|SaverCorpus|SaverFaults|PermuteContents|Cli)'

# Fuzz smoke: each target replays its corpus (seeds and every fault found so far), then
# fuzzes for a few seconds.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DZELVANE_FUZZ=ON -DZELVANE_SANITIZE=ON \
    -DZELVANE_BUILD_APP=OFF -DZELVANE_BUILD_BENCH=OFF -DZELVANE_FUZZ_SECONDS=15 >/dev/null
cmake --build build-fuzz --target fuzz_loader fuzz_roundtrip fuzz_match fuzz_filter fuzz_delimited fuzz_sexpr
ctest --test-dir build-fuzz -L fuzz --output-on-failure -j "$jobs"
