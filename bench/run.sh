#!/usr/bin/env bash
# Builds the benchmark in Release and measures load, table refresh, the ENTER step, save
# and memory at 10,000, 100,000 and 1,000,000 components, next to `wc -l` and `cp` + `sync`
# of the same files. Prints the Markdown table of the README's Performance section on standard output
# and progress on standard error. Arguments go to zelvane_bench, for example
#   bench/run.sh --sizes 10000 --reps 1        (a quick look)
#   bench/run.sh --dir /var/tmp/zb             (files elsewhere than /tmp)
# The 1,000,000 run writes about 1.5 GB under the chosen folder and removes it afterwards.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="$repo/build-bench"
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVANE_BUILD_APP=OFF >/dev/null
cmake --build "$build" --target zelvane_bench -- -j2 >&2
exec "$build/bench/zelvane_bench" "$@"
