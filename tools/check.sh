#!/usr/bin/env bash
# Builds the three targets (win32, win64, posix) and runs every test in one CTest run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${JLAUNCH_BUILD_DIR:-$root/build}
jobs=$(nproc)

configure_and_build() {  # name, extra cmake arguments...
  local name=$1; shift
  cmake -S "$root" -B "$build/$name" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$build/$name" -j "$jobs"
}

configure_and_build win32 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake"
configure_and_build win64 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake"
python=$(command -v /usr/bin/python3 || command -v python3)
configure_and_build posix -DPython3_EXECUTABLE="$python" -DJLAUNCH_WIN32_BUILD_DIR="$build/win32" -DJLAUNCH_WIN64_BUILD_DIR="$build/win64"
ctest --test-dir "$build/posix" -j "$jobs" --output-on-failure
