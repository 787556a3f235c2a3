#!/usr/bin/env bash
# Builds Zelvane and zelvane-cli (and the icon, so that `cmake --install build` works right
# after this) and opens Zelvane: on the schematic FILE when one is given (a relative name
# is taken from the directory you start this in), otherwise on the demo hierarchy.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
"$repo/tools/install-deps.sh"
cmake -S "$repo" -B "$repo/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$repo/build" --target zelvane zelvane-cli zelvane_icon_png
if [ $# -gt 0 ]; then
    exec "$repo/build/src/app/zelvane" "$@"
fi
cd "$repo/examples/demo"
exec "$repo/build/src/app/zelvane" demo.sch
