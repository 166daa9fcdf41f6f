#!/usr/bin/env bash
# Builds the three targets (win32, win64, posix) and runs every test in one
# CTest run; then the sanitizer run, a bounded fuzz run of every fuzz target
# and a smoke run of the start-up benchmark; last, that the run left nothing
# in its temporary folder. Ends with one summary line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${JLAUNCH_BUILD_DIR:-$root/build}
jobs=$(nproc)
python=$(command -v /usr/bin/python3 || command -v python3)
fuzz_seconds=${JLAUNCH_FUZZ_SECONDS:-60}

configure_and_build() {  # name, extra cmake arguments...
  local name=$1; shift
  cmake -S "$root" -B "$build/$name" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$build/$name" -j "$jobs"
}

passed=0
failed=0
stage() {  # name, command...: runs one stage and counts it
  local name=$1; shift
  echo "== $name"
  if "$@"; then passed=$((passed + 1)); else echo "FAILED: $name"; failed=$((failed + 1)); fi
}

# Every stage runs with a temporary folder of its own (TMPDIR, and
# TEST_TMPDIR, which GoogleTest reads), empty at the start: whatever is in it
# at the end is what the run left behind.
temporary_folder="$build/tmp"
rm -rf "$temporary_folder"
mkdir -p "$temporary_folder"
export TMPDIR="$temporary_folder" TEST_TMPDIR="$temporary_folder"
# Wine keeps its servers' sockets in a folder of its own there (wine-XXXXXX,
# holding server-* folders), as it does in /tmp for every later run: that
# folder is Wine's, not the suite's.
temporary_folder_left_empty() {
  local entry left=()
  for entry in "$temporary_folder"/* "$temporary_folder"/.[!.]*; do
    [[ -e $entry || -L $entry ]] || continue
    if [[ $(basename "$entry") == wine-* && -z $(find "$entry" -mindepth 1 -maxdepth 1 ! -name 'server-*') ]]; then
      continue
    fi
    left+=("$(basename "$entry")")
  done
  [[ ${#left[@]} -eq 0 ]] && return 0
  echo "left in the temporary folder $temporary_folder:"
  printf '  %s\n' "${left[@]}"
  return 1
}

configure_and_build win32 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake"
configure_and_build win64 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake"
configure_and_build posix -DPython3_EXECUTABLE="$python" \
  -DJLAUNCH_WIN32_BUILD_DIR="$build/win32" -DJLAUNCH_WIN64_BUILD_DIR="$build/win64"

ctest_log="$build/ctest.log"
ctest_status=0
ctest --test-dir "$build/posix" -j "$jobs" --output-on-failure 2>&1 | tee "$ctest_log" || ctest_status=$?
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$ctest_log" | tail -n 1 || true)
if [[ -n $summary ]]; then
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  ctest_failed=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$summary")
  passed=$((passed + total - ctest_failed))
  failed=$((failed + ctest_failed))
fi
[[ $ctest_status -eq 0 || -n $summary ]] || failed=$((failed + 1))

stage "sanitizer run (ASan + UBSan)" "$root/tools/sanitize.sh" "$build/sanitize"
stage "fuzz run, ${fuzz_seconds}s a target" env JLAUNCH_FUZZ_BUILD_DIR="$build/fuzz" "$root/tools/fuzz.sh" "$fuzz_seconds"
stage "benchmark smoke run" "$root/bench/run.sh" --smoke "$build/posix"
stage "nothing left in the temporary folder" temporary_folder_left_empty

echo "check: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
