#!/usr/bin/env bash
# Builds the POSIX launcher and runs the bundled sample application with it,
# laid out the way a user would ship it (see sample/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${JLAUNCH_BUILD_DIR:-$root/build}/posix
python=$(command -v /usr/bin/python3 || command -v python3)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPython3_EXECUTABLE="$python" >/dev/null
cmake --build "$build" -j "$(nproc)" --target java
exec "$root/sample/run-sample.sh" "$build"
