#!/usr/bin/env bash
# Builds the benchmarks in Release and measures load, table refresh, the ENTER step, save
# and memory at 10,000, 100,000 and 1,000,000 components, next to `wc -l` and `cp` + `sync`
# of the same files; then the real main window on Qt's offscreen platform (start to the
# filled table, sort clicks, the refresh after a filter change) at 200,000 and 1,000,000.
# Prints the Markdown tables of docs/performance.md on standard output and progress on
# standard error. Arguments go to zelvane_bench, ZELVANE_WINDOW_ARGS to zelvane_window_bench,
# for example
#   bench/run.sh --sizes 10000 --reps 1                       (a quick look)
#   ZELVANE_WINDOW_ARGS="--sizes 200000 --reps 1" bench/run.sh --dir /var/tmp/zb
# The 1,000,000 runs write about 1.5 GB under the chosen folder and remove it afterwards.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="$repo/build-bench"
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target zelvane_bench zelvane_window_bench -- -j2 >&2
"$build/bench/zelvane_bench" "$@"
echo
# shellcheck disable=SC2086  # the variable holds several arguments
QT_QPA_PLATFORM=offscreen "$build/bench/zelvane_window_bench" ${ZELVANE_WINDOW_ARGS:-}
