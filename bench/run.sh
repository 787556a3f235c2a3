#!/usr/bin/env bash
# Builds the benchmarks in Release and measures load, table refresh, the ENTER step, save
# and memory next to `wc -l` and `cp` + `sync` of the same files, then the real main window
# on Qt's offscreen platform (start to the filled table, sort clicks, the refresh after a
# filter change), for both file formats and two shapes of hierarchy: the many small files of
# the default (200 components per file) and a few large ones (5,000 per file).
#   legacy .sch, 200 per file:             core at 10,000, 100,000 and 1,000,000;
#                                          window at 200,000 and 1,000,000
#   legacy .sch, 5,000 per file, and
#   .kicad_sch, 200 and 5,000 per file:    core at 10,000, 100,000 and 200,000;
#                                          window at 200,000
# Prints the Markdown tables of docs/performance.md on standard output, each with a caption
# naming its format and file size, and progress on standard error. Arguments go to every
# zelvane_bench run after its own (so --sizes or --per-sheet there replace them),
# ZELVANE_WINDOW_ARGS likewise to every zelvane_window_bench run, for example
#   bench/run.sh --sizes 10000 --reps 1                       (a quick look)
#   ZELVANE_WINDOW_ARGS="--sizes 200000 --reps 1" bench/run.sh --dir /var/tmp/zb
# The 1,000,000 runs write about 1.5 GB under the chosen folder and remove it afterwards.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="$repo/build-bench"
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target zelvane_bench zelvane_window_bench -- -j2 >&2

small_sizes=10000,100000,200000
# format, components per file, core sizes, window sizes
shapes=(
    "legacy 200 10000,100000,1000000 200000,1000000"
    "legacy 5000 $small_sizes 200000"
    "sexpr 200 $small_sizes 200000"
    "sexpr 5000 $small_sizes 200000"
)
for shape in "${shapes[@]}"; do
    read -r format per_sheet sizes _ <<<"$shape"
    "$build/bench/zelvane_bench" --format "$format" --per-sheet "$per_sheet" --sizes "$sizes" "$@"
    echo
done
for shape in "${shapes[@]}"; do
    read -r format per_sheet _ window_sizes <<<"$shape"
    # shellcheck disable=SC2086  # the variable holds several arguments
    QT_QPA_PLATFORM=offscreen "$build/bench/zelvane_window_bench" --format "$format" \
        --per-sheet "$per_sheet" --sizes "$window_sizes" ${ZELVANE_WINDOW_ARGS:-}
    echo
done
