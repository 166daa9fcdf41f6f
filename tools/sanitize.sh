#!/usr/bin/env bash
# Builds the POSIX launcher, its unit tests and the test-double VM with
# AddressSanitizer and UndefinedBehaviorSanitizer, then runs the unit tests
# and the black-box suite (POSIX target, test-double VM only) against it.
#
#   tools/sanitize.sh <build-dir>
#
# Any sanitizer report fails the run, in three ways at once:
#   - every report ends the process at once with status 86, which no test
#     expects (UBSan: halt_on_error, and the build's -fno-sanitize-recover=all);
#   - UBSan writes its report on the standard error stream, which the
#     black-box tests compare exactly;
#   - ASan writes its report into <build-dir>/sanitizer-reports/, and this
#     script fails when that folder is not empty at the end, so that even a
#     report from a process whose output no test looks at is seen.
# Leak detection is off: the launcher by design frees little before it exits.
# The real-VM tests are left out (-m "not realvm"): a real VM's own signal
# handling does not mix with ASan.
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 <build-dir>" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
build=$(cd "$1" && pwd)
jobs=$(nproc)
python=$(command -v /usr/bin/python3 || command -v python3)
reports="$build/sanitizer-reports"

# The options hold for the build too: the unit tests are run once at build
# time to list their cases.
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="detect_leaks=0:exitcode=86:abort_on_error=0:log_path=$reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=86"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DJLAUNCH_SANITIZE=ON \
      -DPython3_EXECUTABLE="$python" >/dev/null
cmake --build "$build" -j "$jobs"

failed=0

echo "== unit tests (sanitized)"
ctest --test-dir "$build" -j "$jobs" -E '^(blackbox|testvm)_' --output-on-failure || failed=1
# The test-double VM's own checks share scratch files in one folder: one at a time.
echo "== test-double VM checks (sanitized)"
ctest --test-dir "$build" -j 1 -R '^testvm_' --output-on-failure || failed=1

echo "== black-box suite, POSIX target, test-double VM (sanitized)"
pids=()
logs=()
for file in "$root"/tests/blackbox/test_*.py; do
  log="$build/sanitize-$(basename "$file" .py).log"
  (cd "$root/tests/blackbox" &&
   "$python" -m pytest -q -p no:cacheprovider -m "not realvm" "$file" \
     --target=posix --build-dir="$build" --posix-build-dir="$build") >"$log" 2>&1 &
  pids+=($!)
  logs+=("$log")
done
for i in "${!pids[@]}"; do
  status=0
  wait "${pids[$i]}" || status=$?
  # Status 5: every test of the file is a real-VM test, so none was collected.
  if [[ $status -ne 0 && $status -ne 5 ]]; then
    echo "FAILED: ${logs[$i]}"
    tail -n 60 "${logs[$i]}"
    failed=1
  else
    tail -n 1 "${logs[$i]}"
  fi
done

if compgen -G "$reports/*" >/dev/null; then
  echo "== sanitizer reports"
  for report in "$reports"/*; do
    echo "--- $report"
    cat "$report"
  done
  failed=1
fi

if [[ $failed -ne 0 ]]; then
  echo "sanitize: FAILED"
  exit 1
fi
echo "sanitize: no sanitizer report, every test passed"
