#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz, clang-14) and runs each of them,
# side by side, for the given number of seconds.
#
#   tools/fuzz.sh <seconds> [target...]      targets: descriptor jvm_cfg options registry zip_end argument_files version jar_archive
#                                            pack_icon pack_pe pack_jar runtime_search
#
# Each target first replays its seed corpus and regression inputs
# (tests/fuzz/corpus/<target>/, read only) and the large seeds that
# tests/fuzz/large_seeds.py makes (<build>/large-seeds/<target>/), then
# mutates them; new inputs go to <build>/corpus/<target>/, which later runs
# start from. Inputs grow up to 64 KiB, or 512 KiB for the targets whose
# cost per byte is low (-max_len; large_seeds.py --max-len). The run fails on any
# crash, sanitizer report, failed property check, input slower than 5
# seconds (-timeout=5: every target takes well under a second for the
# largest input, while a reader that searched its table again for every
# entry takes longer than that for inputs of that size) or memory beyond
# 2 GB; the input that caused it is kept as <build>/artifacts/<target>/crash-...
# (or timeout-, oom-) and can be replayed with <build>/<target>_fuzzer <that file>.
#
# The build folder is build/fuzz below the checkout, or $JLAUNCH_FUZZ_BUILD_DIR.
set -euo pipefail

if [[ $# -lt 1 || ! $1 =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 <seconds> [target...]" >&2
  exit 2
fi
seconds=$1
shift
root=$(cd "$(dirname "$0")/.." && pwd)
build=${JLAUNCH_FUZZ_BUILD_DIR:-$root/build/fuzz}
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  targets=(descriptor jvm_cfg options registry zip_end argument_files version jar_archive pack_icon pack_pe pack_jar runtime_search)
fi

CC=clang-14 CXX=clang++-14 cmake -S "$root/tests/fuzz" -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

python3 "$root/tests/fuzz/large_seeds.py" "$build/large-seeds"

export ASAN_OPTIONS="detect_leaks=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

pids=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  mkdir -p "$build/large-seeds/$target"
  max_len=$(python3 "$root/tests/fuzz/large_seeds.py" --max-len "$target")
  "$build/${target}_fuzzer" -max_total_time="$seconds" -max_len="$max_len" -timeout=5 -rss_limit_mb=2048 \
      -detect_leaks=0 -print_final_stats=1 -artifact_prefix="$artifacts/" \
      "$corpus" "$root/tests/fuzz/corpus/$target" "$build/large-seeds/$target" >"$build/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  runs=$(grep -o '^stat::number_of_executed_units: *[0-9]*' "$build/$target.log" | grep -o '[0-9]*$' || echo "?")
  # A run that crashed has no DONE line: no coverage, and the failure is reported below.
  coverage=$(grep -o '^#[0-9]*.*DONE *cov: [0-9]* ft: [0-9]*' "$build/$target.log" | grep -o 'cov: [0-9]* ft: [0-9]*' | tail -n 1 || true)
  if [[ $status -ne 0 ]] || compgen -G "$build/artifacts/$target/*" >/dev/null; then
    echo "FAILED: $target (status $status); log $build/$target.log"
    grep -E -A 30 'ERROR:|runtime error|fuzz check failed|exit\(.*outside|Test unit written' "$build/$target.log" | head -n 60 || true
    failed=1
  else
    echo "ok: $target, $runs inputs in $seconds seconds${coverage:+, $coverage}"
  fi
done
exit $failed
