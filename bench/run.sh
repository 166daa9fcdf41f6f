#!/usr/bin/env bash
# The start-up benchmark of jlaunch's POSIX build.
#
#   bench/run.sh [--smoke | --profile] <posix-build-dir>
#
# Builds the benchmark's own programs (bench/CMakeLists.txt) next to the
# launcher build, sets up the runtime trees it needs below
# <posix-build-dir>/bench/work and prints two tables:
#
#  1. jlaunch against the floor, on every real VM installed of OpenJDK 17
#     server, OpenJDK 17 zero and Temurin 25 server: the floor is jni_floor, a
#     bare JNI embedding that creates the VM with the very options the
#     launcher passes and calls the same main with the same arguments (both
#     read from the launcher's own trace). Median wall time of each, their
#     ratio, the medians of the per-round ratios and differences, and the
#     median peak memory of each over the same rounds.
#  2. The launcher's own cost, on the test-double VM (which returns at once),
#     against trivial_exit, a program that only starts and exits, run with
#     the same arguments: an empty application directory, many files beside
#     the executable, 100-row descriptors, long jvm.cfg files, many arguments.
#  3. The start cache (--jlaunch-start-cache) on the real VMs: javac as a
#     module and the sample application, plain, first start with the option
#     and later starts (bench/start_cache.py, whose comment says what it
#     measures; BENCH_CACHE_ROUNDS rounds, default 10). BENCH_CASES=start-cache
#     runs this table alone.
#
# Each table row comes from one bench_timer run that alternates the two
# commands round after round. Peak memory in table 1 is the median of the
# maximum resident set size that bench_timer gets for every run (a floor of
# the driver's own few MB, far below a real VM's); in table 2, where the
# programs are smaller than the driver, it is the "Maximum resident set
# size" of /usr/bin/time -v, the median of a few alternating runs.
#
# --smoke   runs every case once (one round, no warm-up) and exits non-zero
#           when any run fails; a check that the benchmark still works.
# --profile runs the launcher under valgrind's callgrind for the cases of
#           table 2 and prints where its instructions go; it needs a launcher
#           with symbols (a RelWithDebInfo build: the same code as Release,
#           not stripped).
#
# Environment: BENCH_VM_ROUNDS (default 100) and BENCH_NATIVE_ROUNDS (default
# 400) set the rounds of the two tables, BENCH_MEMORY_RUNS (default 5) the
# /usr/bin/time runs per command of table 2, BENCH_MAX_SECONDS (default 30)
# the time after which a case of table 2 starts no further round (table 1
# always runs all its rounds), BENCH_JDK17 and BENCH_JDK25 the JDK homes
# (default /usr/lib/jvm/java-17-openjdk-amd64 and
# /usr/lib/jvm/temurin-25-jdk-amd64), BENCH_VMS a space-separated list of
# the VMs of table 1 (default all installed of jdk17-server jdk17-zero
# jdk25-server), BENCH_CASES a space-separated list of case names to run
# (default all).
set -euo pipefail

mode=full
case "${1:-}" in
  --smoke) mode=smoke; shift ;;
  --profile) mode=profile; shift ;;
esac
if [[ $# -ne 1 ]]; then
  echo "usage: bench/run.sh [--smoke | --profile] <posix-build-dir>" >&2
  exit 2
fi

source_dir=$(cd "$(dirname "$0")" && pwd)
build_dir=$(cd "$1" && pwd)
launcher=$build_dir/java
testvm=$build_dir/testvm/libjvm.so
jdk17=${BENCH_JDK17:-/usr/lib/jvm/java-17-openjdk-amd64}
jdk25=${BENCH_JDK25:-/usr/lib/jvm/temurin-25-jdk-amd64}
real_vm=$jdk17/lib/server/libjvm.so
bench_build=$build_dir/bench/build
work=$build_dir/bench/work
for needed in "$launcher" "$testvm" "$real_vm"; do
  [[ -e $needed ]] || { echo "run.sh: $needed is missing" >&2; exit 2; }
done
if [[ $mode == profile ]] && ! nm "$launcher" 2>/dev/null | grep -q ' T main$'; then
  echo "run.sh: --profile needs a launcher with symbols; $launcher is stripped (use a RelWithDebInfo build)" >&2
  exit 2
fi

vm_rounds=${BENCH_VM_ROUNDS:-100}
native_rounds=${BENCH_NATIVE_ROUNDS:-400}
memory_runs=${BENCH_MEMORY_RUNS:-5}
max_seconds=${BENCH_MAX_SECONDS:-30}
warmup=5
if [[ $mode == smoke ]]; then
  vm_rounds=1 native_rounds=1 memory_runs=1 warmup=0
fi

# The variables that the launcher or the VM read stay out of every run.
unset CLASSPATH _JAVA_LAUNCHER_DEBUG JDK_ALTERNATE_VM JLAUNCH_REGISTRY_FILE JAVA_TOOL_OPTIONS _JAVA_OPTIONS \
  JAVA_HOME JLAUNCH_FILE_SYSTEM_ROOT

# --- The benchmark's own programs and fixtures -------------------------------
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build_dir/CMakeCache.txt" 2>/dev/null || true)
cmake -S "$source_dir" -B "$bench_build" -DCMAKE_BUILD_TYPE="$build_type" -DJLAUNCH_BENCH_JDK="$jdk17" >/dev/null
cmake --build "$bench_build" -j "$(nproc)" >/dev/null
floor=$bench_build/jni_floor
trivial=$bench_build/trivial_exit
timer=$bench_build/bench_timer
mkdir -p "$work/commands"

# --- Runtime trees -------------------------------------------------------------
# make_jre <home> <vm library> <link|copy> [<vm type>]: bin/java (the
# launcher, so that it finds the home above its own directory without a
# descriptor), the marker lib/libjava.so (empty), lib/jvm.cfg naming the VM
# type (default server) and lib/<vm type>/libjvm.so. The real VM must be a
# symbolic link: it finds its own installation through its path.
make_jre() {
  local home=$1 library=$2 how=$3 type=${4:-server}
  rm -rf "$home"
  mkdir -p "$home/bin" "$home/lib/$type"
  cp "$launcher" "$home/bin/java"
  : > "$home/lib/libjava.so"
  printf -- '-%s KNOWN\n' "$type" > "$home/lib/jvm.cfg"
  if [[ $how == link ]]; then
    ln -s "$library" "$home/lib/$type/libjvm.so"
  else
    cp "$library" "$home/lib/$type/libjvm.so"
  fi
}

# make_files <directory> <count>: count files, one in twenty of them a JAR.
make_files() {
  python3 - "$1" "$2" <<'EOF'
import os, sys
directory, count = sys.argv[1], int(sys.argv[2])
for index in range(count):
    name = f"lib{index:06d}.jar" if index % 20 == 0 else f"data{index:06d}.dat"
    open(os.path.join(directory, name), "wb").close()
EOF
}

# write_command <file> <label> <argument>...: a command file for bench_timer.
write_command() {
  local file=$1; shift
  printf '%s\n' "$@" > "$file"
}

# --- Peak memory ------------------------------------------------------------
# peak_rss <command file>: the "Maximum resident set size" of one run, in kB.
peak_rss() {
  local lines report
  mapfile -t lines < "$1"
  report=$(mktemp)
  if ! /usr/bin/time -v -o "$report" -- "${lines[@]:1}" </dev/null >/dev/null 2>&1; then
    echo "run.sh: ${lines[0]} failed under /usr/bin/time" >&2
    rm -f "$report"
    return 1
  fi
  sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$report"
  rm -f "$report"
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# peak_pair <first command file> <second command file>: "first second", the
# median peak of alternating runs of each; false when a run failed.
peak_pair() {
  local first=() second=() run value
  for ((run = 0; run < memory_runs; run++)); do
    value=$(peak_rss "$1") && [[ -n $value ]] || return 1
    first+=("$value")
    value=$(peak_rss "$2") && [[ -n $value ]] || return 1
    second+=("$value")
  done
  echo "$(printf '%s\n' "${first[@]}" | median) $(printf '%s\n' "${second[@]}" | median)"
}

# --- Measuring one case ------------------------------------------------------
failures=0
selected() { [[ -z ${BENCH_CASES:-} || " $BENCH_CASES " == *" $1 "* ]]; }

# measure <rounds> <memory: timer|time> <command file>...: runs the commands
# side by side. Sets medians (each command's median wall time, us),
# rounds_done, and rss (the peak memory of the first two commands, "kB kB":
# the timer's medians over the rounds, or the /usr/bin/time runs); keeps the
# per-round times in $raw for contrast; counts failing runs in failures.
# Only the rounds of /usr/bin/time memory are cut short after max_seconds.
raw=$work/raw.tsv
medians=()
rounds_done=0
rss="0 0"
measure() {
  local rounds=$1 memory=$2 output limit=(); shift 2
  if [[ $memory == time ]]; then limit=(--max-seconds "$max_seconds"); fi
  if ! output=$("$timer" --rounds "$rounds" --warmup "$warmup" "${limit[@]}" --raw "$raw" "$@"); then
    failures=$((failures + 1))
  fi
  mapfile -t medians < <(awk -F'\t' '$1 == "time" { print $3 }' <<< "$output")
  rounds_done=$(awk -F'\t' '$1 == "time" { print $8; exit }' <<< "$output")
  if [[ $memory == timer ]]; then
    rss=$(awk -F'\t' '$1 == "time" { printf "%s%s", (n++ ? " " : ""), $10 } END { print "" }' <<< "$output" |
      cut -d' ' -f1-2)
  elif ! rss=$(peak_pair "$1" "$2"); then
    failures=$((failures + 1))
    rss="0 0"
  fi
}

# contrast <awk expression over $1, $2, ...>: the median over the rounds of
# the last measure of that per-round expression of the commands' times (us).
contrast() {
  awk -F'\t' "{ print $1 }" "$raw" | median
}

# --- Table 1: jlaunch against the floor on the real VMs -----------------------
# floor_command <file> <main class> <launcher argument>...: the floor's
# command, with the VM options and the application arguments that the
# launcher's trace lists for the same launcher arguments.
floor_command() {
  local file=$1 main_class=$2; shift 2
  local trace options=() arguments=() expected_options expected_arguments
  trace=$(_JAVA_LAUNCHER_DEBUG= "$vm_home/bin/java" "$@" </dev/null 2>/dev/null) || {
    echo "run.sh: the launcher failed for: $*" >&2
    failures=$((failures + 1))
  }
  mapfile -t options < <(sed -n "s/^    option\[ *[0-9]*\] = '\(.*\)'\$/\1/p" <<< "$trace")
  mapfile -t arguments < <(sed -n "s/^    argv\[ *[0-9]*\] = '\(.*\)'\$/\1/p" <<< "$trace")
  expected_options=$(sed -n 's/.*nOptions is \([0-9]*\).*/\1/p' <<< "$trace")
  expected_arguments=$(sed -n "s/^Apps' argc is \([0-9]*\)\$/\1/p" <<< "$trace")
  if [[ ${#options[@]} -eq 0 || "${#options[@]}" != "$expected_options" || "${#arguments[@]}" != "$expected_arguments" ]]; then
    echo "run.sh: cannot read the launcher's VM options and arguments for: $*" >&2
    failures=$((failures + 1))
  fi
  write_command "$file" floor "$floor" "$vm_home/lib/$vm_type/libjvm.so" "$main_class" "${#options[@]}" \
    "${options[@]}" "${arguments[@]}"
}

classes=$bench_build/classes
hundred_jar=$bench_build/hundred.jar

# The VMs of table 1: name|description|JDK home|VM type (the folder of its libjvm.so).
vm_list=(
  "jdk17-server|OpenJDK 17 server|$jdk17|server"
  "jdk17-zero|OpenJDK 17 zero|$jdk17|zero"
  "jdk25-server|Temurin 25 server|$jdk25|server"
)

# vm_case <name> <description> <main class for the floor> <launcher argument>...:
# one row of table 1 on the current VM (vm_name, vm_label, vm_home, vm_type).
vm_rows=()
vm_case() {
  local name=$1 description=$2 main_class=$3; shift 3
  selected "$name" || return 0
  local jlaunch_file=$work/commands/$vm_name-$name.jlaunch floor_file=$work/commands/$vm_name-$name.floor
  write_command "$jlaunch_file" jlaunch "$vm_home/bin/java" "$@"
  floor_command "$floor_file" "$main_class" "$@"
  echo "measuring $vm_name $name ..." >&2
  measure "$vm_rounds" timer "$jlaunch_file" "$floor_file"
  vm_rows+=("$vm_label|$description|${medians[0]} ${medians[1]} $(contrast '$1 / $2') $(contrast '$1 - $2') $rss \
$rounds_done")
}

vm_versions=()
for vm in "${vm_list[@]}"; do
  [[ $mode != profile ]] || break
  IFS='|' read -r vm_name vm_label vm_jdk vm_type <<< "$vm"
  [[ -z ${BENCH_VMS:-} || " $BENCH_VMS " == *" $vm_name "* ]] || continue
  if [[ ! -e $vm_jdk/lib/$vm_type/libjvm.so ]]; then
    echo "run.sh: $vm_label is not installed ($vm_jdk/lib/$vm_type/libjvm.so); left out" >&2
    continue
  fi
  vm_home=$work/$vm_name
  make_jre "$vm_home" "$vm_jdk/lib/$vm_type/libjvm.so" link "$vm_type"
  vm_versions+=("$vm_label: $vm_jdk/lib/$vm_type/libjvm.so ($(sed -n 's/^JAVA_RUNTIME_VERSION="\(.*\)"$/\1/p' \
    "$vm_jdk/release" 2>/dev/null || true))")
  vm_case hello "Hello: main returns at once (-cp classes)" BenchHello -cp "$classes" BenchHello
  vm_case hundred-cp "100 classes from a JAR (-cp hundred.jar)" hundred/Main -cp "$hundred_jar" hundred.Main
  vm_case hundred-jar "100 classes from a JAR (-jar hundred.jar)" hundred/Main -jar "$hundred_jar"
  mapfile -t many_arguments < <(seq -f 'a%g' 0 9999)
  vm_case hello-args-10k "Hello with 10,000 arguments" BenchHello -cp "$classes" BenchHello "${many_arguments[@]}"
done

# --- Table 2: the launcher's own cost on the test-double VM ------------------
# Every case has a runtime tree of its own below $work/own/<name>, with the
# launcher in its bin directory; the application runs the class Hello, which
# the test double knows.
own_rows=()
own_root=$work/own

# descriptor_rows <with JARS_PATH row: yes|no>: 100 rows, the first the JRE designation.
descriptor_rows() {
  local row
  echo "1.4"
  for ((row = 2; row <= 96; row++)); do echo "-Dbench.row$row=a descriptor row of ordinary length"; done
  echo "-cp"
  if [[ $1 == yes ]]; then echo '$JARS_PATH$'; else echo "."; fi
  echo "Hello"
  echo "-Dbench.after=the hundredth row is an application argument"
}

# jvm_cfg_lines <count>: the default entry, then entries of every kind and comments.
jvm_cfg_lines() {
  python3 - "$1" <<'EOF'
import sys
count = int(sys.argv[1])
lines = ["-server KNOWN"]
kinds = ["KNOWN", "ALIASED_TO -server", "WARN", "ERROR", "# a comment line of the configuration"]
for index in range(1, count):
    kind = kinds[index % len(kinds)]
    lines.append(kind if kind.startswith("#") else f"-vm{index:05d} {kind}")
print("\n".join(lines))
EOF
}

# alias_chain <count>: the default entry, then count aliases, each naming the
# one before it, the first naming the default: -a<count-1> leads to -server
# after count steps, and each step names an entry far from the last.
alias_chain() {
  python3 - "$1" <<'EOF'
import sys
count = int(sys.argv[1])
lines = ["-server KNOWN"] + [f"-a{i} ALIASED_TO {'-server' if i == 0 else f'-a{i - 1}'}" for i in range(count)]
print("\n".join(lines))
EOF
}

# registry_file <count> <home>: a registry file of count keys of other
# software, each with a value, then the JavaSoft keys that register <home>
# as version 1.4 last, where a reader that searched from the start for every
# key would look longest.
registry_file() {
  python3 - "$1" "$2" <<'EOF'
import sys
count, home = int(sys.argv[1]), sys.argv[2]
lines = ["REGEDIT4", ""]
for i in range(count):
    lines += [f"[HKEY_LOCAL_MACHINE\\Software\\Vendor{i % 100}\\Product{i}]", f'"Version"="{i}"', ""]
jre = "HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\Java Runtime Environment"
lines += [f"[{jre}]", '"CurrentVersion"="1.4"', "", f"[{jre}\\1.4]", f'"JavaHome"="{home}"', ""]
sys.stdout.write("\r\n".join(lines))
EOF
}

# runtime_candidates <tree> <count> <where: folders|registry>: count runtime
# homes, each a marker and a release file of a 17 update, that the search
# must look at one by one, and the one it then chooses, version 21, a JRE of
# the test double. "folders": all in the installers' folder
# <tree>/fs/usr/lib/jvm; "registry": in <tree>/rt, each named by a subkey of
# HKEY_LOCAL_MACHINE\Software\JavaSoft\JDK in <tree>/registry.reg.
runtime_candidates() {
  python3 - "$1" "$2" "$3" <<'EOF2'
import os, sys
tree, count, where = sys.argv[1], int(sys.argv[2]), sys.argv[3]
parent = os.path.join(tree, "fs/usr/lib/jvm" if where == "folders" else "rt")
lines = ["REGEDIT4", ""]
for index in range(count + 1):
    home = os.path.join(parent, f"jdk-{index:06d}" if index < count else "zz-chosen")
    os.makedirs(os.path.join(home, "lib"), exist_ok=True)
    open(os.path.join(home, "lib", "libjava.so"), "wb").close()
    version = f"17.0.{index}" if index < count else "21"
    with open(os.path.join(home, "release"), "w") as release:
        release.write(f'IMPLEMENTOR="bench"\nJAVA_VERSION="{version}"\n')
    lines += [f"[HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\JDK\\{version}]", f'"JavaHome"="{home}"', ""]
if where == "registry":
    with open(os.path.join(tree, "registry.reg"), "w", newline="") as registry:
        registry.write("\r\n".join(lines))
print(os.path.join(parent, "zz-chosen"))
EOF2
}

# make_jars <directory> <count>: count empty files named as JARs.
make_jars() {
  python3 - "$1" "$2" <<'EOF'
import os, sys
directory, count = sys.argv[1], int(sys.argv[2])
os.makedirs(directory, exist_ok=True)
for index in range(count):
    open(os.path.join(directory, f"lib{index:06d}.jar"), "wb").close()
EOF
}

# prepare_own <name> <setup: files=N | descriptor=yes|no | cfg=N | aliases=N | registry=N |
# requirement=ROW | runtimes=N | subkeys=N | args=N | wildcard=N | options=N |
# environment-options=N>...: the
# runtime tree of a case and its two command files, <name>.jlaunch and
# <name>.trivial (the do-nothing program with the same arguments). A registry
# case's descriptor row is 1.4 (the classic lookup) or the requirement ROW,
# whose search sees no installers' folders. wildcard=N runs with -cp
# <home>/jars/* over N JARs; options=N gives N -D options on the command line,
# environment-options=N the same N options in JDK_JAVA_OPTIONS (through env).
# runtimes=N and subkeys=N run a launcher with the requirement 17+ over N
# candidates in usr/lib/jvm or named by registry subkeys (runtime_candidates).
prepare_own() {
  local name=$1; shift
  local home=$own_root/$name files=0 descriptor="" cfg="" aliases="" registry="" requirement="" argument_count=0 setting
  local wildcard=0 option_count=0 environment_option_count=0 runtimes="" subkeys=""
  for setting in "$@"; do
    case $setting in
      wildcard=*) wildcard=${setting#wildcard=} ;;
      options=*) option_count=${setting#options=} ;;
      environment-options=*) environment_option_count=${setting#environment-options=} ;;
      runtimes=*) runtimes=${setting#runtimes=} ;;
      subkeys=*) subkeys=${setting#subkeys=} ;;
      files=*) files=${setting#files=} ;;
      descriptor=*) descriptor=${setting#descriptor=} ;;
      cfg=*) cfg=${setting#cfg=} ;;
      aliases=*) aliases=${setting#aliases=} ;;
      registry=*) registry=${setting#registry=} ;;
      requirement=*) requirement=${setting#requirement=} ;;
      args=*) argument_count=${setting#args=} ;;
    esac
  done
  # The tree is kept between runs when its recipe has not changed.
  local recipe="$files|$descriptor|$cfg|$aliases|$registry|$requirement|$wildcard|$runtimes|$subkeys|$(stat -c '%s %Y' "$launcher" "$testvm" | tr '\n' ' ')"
  if [[ ! -f $home/recipe || $(cat "$home/recipe") != "$recipe" ]]; then
    echo "setting up $name ..." >&2
    make_jre "$home" "$testvm" copy
    if [[ $files -gt 0 ]]; then make_files "$home/bin" "$files"; fi
    if [[ $wildcard -gt 0 ]]; then make_jars "$home/jars" "$wildcard"; fi
    if [[ -n $descriptor ]]; then descriptor_rows "$descriptor" > "$home/bin/java.vuze"; fi
    if [[ -n $cfg ]]; then jvm_cfg_lines "$cfg" > "$home/lib/jvm.cfg"; fi
    if [[ -n $aliases ]]; then alias_chain "$aliases" > "$home/lib/jvm.cfg"; fi
    if [[ -n $registry ]]; then
      # The launcher of the registry cases sits where it finds no runtime by
      # itself; its descriptor's first row leads to the registry.
      mkdir -p "$home/app/bin" "$home/no-folders"
      cp "$launcher" "$home/app/bin/java"
      printf '%s\n-cp\n.\nHello\n' "${requirement:-1.4}" > "$home/app/bin/java.vuze"
      registry_file "$registry" "$home" > "$home/registry.reg"
    fi
    if [[ -n $runtimes$subkeys ]]; then
      # A launcher with no runtime around it and a requirement that every candidate meets.
      mkdir -p "$home/app/bin" "$home/no-folders"
      cp "$launcher" "$home/app/bin/java"
      printf '17+\n-cp\n.\nHello\n' > "$home/app/bin/java.vuze"
      local chosen
      if [[ -n $runtimes ]]; then
        chosen=$(runtime_candidates "$home" "$runtimes" folders)
      else
        chosen=$(runtime_candidates "$home" "$subkeys" registry)
      fi
      make_jre "$chosen" "$testvm" copy
      printf 'JAVA_VERSION="21"\n' > "$chosen/release"
    fi
    echo "$recipe" > "$home/recipe"
  fi
  local arguments=() index program=("$home/bin/java") before=()
  if [[ -n $aliases ]]; then arguments=("-a$((aliases - 1))"); fi
  # Short options: a variable's value may not exceed 128 KiB.
  for ((index = 0; index < option_count; index++)); do arguments+=("-Dx$index"); done
  if [[ $environment_option_count -gt 0 ]]; then
    before=(/usr/bin/env "JDK_JAVA_OPTIONS=$(for ((index = 0; index < environment_option_count; index++)); do
      printf -- '-Dx%d ' "$index"; done)")
  fi
  if [[ $wildcard -gt 0 ]]; then
    arguments+=(-cp "$home/jars/*" Hello)
  elif [[ -z $descriptor && -z $registry && -z $runtimes$subkeys ]]; then
    arguments+=(-cp . Hello)
  fi
  if [[ -n $registry ]]; then
    # Both commands go through env, which names the registry file.
    before=(/usr/bin/env "JLAUNCH_REGISTRY_FILE=$home/registry.reg")
    if [[ -n $requirement ]]; then before+=("JLAUNCH_FILE_SYSTEM_ROOT=$home/no-folders"); fi
    program=("$home/app/bin/java")
  fi
  if [[ -n $runtimes ]]; then
    before=(/usr/bin/env "JLAUNCH_FILE_SYSTEM_ROOT=$home/fs")
    program=("$home/app/bin/java")
  fi
  if [[ -n $subkeys ]]; then
    before=(/usr/bin/env "JLAUNCH_REGISTRY_FILE=$home/registry.reg" "JLAUNCH_FILE_SYSTEM_ROOT=$home/no-folders")
    program=("$home/app/bin/java")
  fi
  for ((index = 0; index < argument_count; index++)); do arguments+=("a$index"); done
  write_command "$work/commands/$name.jlaunch" jlaunch "${before[@]}" "${program[@]}" "${arguments[@]}"
  write_command "$work/commands/$name.trivial" trivial "${before[@]}" "$trivial" "${arguments[@]}"
}

# own_case <name> <size> <description> <setup>...: one row of table 2. Every
# case but the empty one runs side by side with the empty case, so that what
# it adds is a per-round contrast too: (case - its trivial run) - (empty -
# its trivial run).
own_case() {
  local name=$1 size=$2 description=$3; shift 3
  selected "$name" || return 0
  prepare_own "$name" "$@"
  local files=("$work/commands/$name.jlaunch" "$work/commands/$name.trivial")
  if [[ $mode == profile ]]; then
    profile_case "$name" "$description" "${files[0]}"
    return 0
  fi
  echo "measuring $name ..." >&2
  if [[ $name == empty ]]; then
    measure "$native_rounds" time "${files[@]}"
    local own
    own=$(contrast '$1 - $2')
    own_rows+=("$name|$size|$description|${medians[0]} ${medians[1]} $own 0 $own $rss $rounds_done")
    return 0
  fi
  measure "$native_rounds" time "${files[@]}" "$work/commands/empty.jlaunch" "$work/commands/empty.trivial"
  own_rows+=("$name|$size|$description|${medians[0]} ${medians[1]} $(contrast '$1 - $2') \
$(contrast '($1 - $2) - ($3 - $4)') $(contrast '$3 - $4') $rss $rounds_done")
}

# profile_case <name> <description> <command file>: callgrind's instruction
# counts for one launch: the whole process, the part before main (mostly the
# dynamic loader), the launch sequence, the launcher's costliest routines
# (inclusive: what they call in the C library and the test double counts
# too), and whether the trace timer was read.
profile_case() {
  local name=$1 description=$2 lines out=$work/callgrind.$1.out annotated
  mapfile -t lines < "$3"
  if ! valgrind --tool=callgrind --callgrind-out-file="$out" -- "${lines[@]:1}" </dev/null >/dev/null 2>&1; then
    echo "run.sh: $name failed under callgrind" >&2
    failures=$((failures + 1))
    return 0
  fi
  annotated=$(callgrind_annotate --inclusive=yes --threshold=100 "$out" 2>/dev/null)
  local executable="[${lines[1]}]"
  awk -v name="$name" -v description="$description" -v executable="$executable" '
    function count(text) { gsub(",", "", text); return text + 0 }
    /PROGRAM TOTALS/ { total = count($1) }
    index($0, executable) && /:main \[/ { main = count($1) }
    index($0, executable) && /RunLaunchSequence/ { launch = count($1) }
    index($0, executable) && /ReadTimer/ { timer = count($1) }
    index($0, executable) && $1 ~ /^[0-9,]+$/ && !/:main \[|below main|RunLaunchSequence/ && listed < 8 {
      routine = $0; sub(/^ *[0-9,]+ *\([ 0-9.%]*\) *\?\?\?:/, "", routine); sub(/ \[.*$/, "", routine)
      routines[++listed] = sprintf("      %12.0f  %s", count($1), routine)
    }
    END {
      printf "== %s: %s\n", name, description
      printf "   instructions: %.0f in all, %.0f before main, %.0f in the launch sequence\n", total, total - main, launch
      for (i = 1; i <= listed; i++) print routines[i]
      printf "   trace timer read: %s\n", (timer > 0 ? "yes" : "no")
    }' <<< "$annotated"
}

# A reference row: what linking the C++ runtime alone costs a program that
# does nothing, the part of the launcher's cost that the VM library would
# pay anyway when the launcher did not.
reference_row() {
  selected reference || return 0
  [[ $mode == profile ]] && return 0
  local file=$work/commands/reference.linked
  write_command "$file" linked "$bench_build/trivial_exit_cxx"
  write_command "$work/commands/reference.trivial" trivial "$trivial"
  echo "measuring reference ..." >&2
  measure "$native_rounds" time "$file" "$work/commands/reference.trivial"
  local own
  own=$(contrast '$1 - $2')
  own_rows+=("reference|0|(reference) the trivial program linked with libstdc++, libm, libgcc_s, as the launcher was before it dropped them|\
${medians[0]} ${medians[1]} $own - - $rss $rounds_done")
}
reference_row
prepare_own empty
own_case empty 0 "empty application directory"
own_case files-1k 1000 "1,000 files beside the executable (50 JARs)" files=1000
own_case files-10k 10000 "10,000 files beside the executable (500 JARs)" files=10000
own_case files-100k 100000 "100,000 files beside the executable (5,000 JARs)" files=100000
own_case descriptor 100 "100-row descriptor, no \$JARS_PATH\$ row" descriptor=no
own_case descriptor-jars 100 "100-row descriptor with a \$JARS_PATH\$ row" descriptor=yes
own_case jars-row-1k 1000 "\$JARS_PATH\$ row, 1,000 files (50 JARs listed)" descriptor=yes files=1000
own_case jars-row-10k 10000 "\$JARS_PATH\$ row, 10,000 files (500 JARs listed)" descriptor=yes files=10000
own_case jars-row-100k 100000 "\$JARS_PATH\$ row, 100,000 files (5,000 JARs listed)" descriptor=yes files=100000
own_case cfg-1k 1000 "1,000-line jvm.cfg" cfg=1000
own_case cfg-10k 10000 "10,000-line jvm.cfg" cfg=10000
own_case aliases-1k 1000 "jvm.cfg alias chain of 1,000 followed to its end" aliases=1000
own_case aliases-10k 10000 "jvm.cfg alias chain of 10,000 followed to its end" aliases=10000
own_case aliases-100k 100000 "jvm.cfg alias chain of 100,000 followed to its end" aliases=100000
own_case registry-1k 1000 "registry file of 1,000 keys, the JRE's last (through env)" registry=1000
own_case registry-10k 10000 "registry file of 10,000 keys, the JRE's last (through env)" registry=10000
own_case registry-100k 100000 "registry file of 100,000 keys, the JRE's last (through env)" registry=100000
own_case registry-requirement-100k 100000 \
  "registry file of 100,000 keys, version requirement 1.4+: every runtime key opened (through env)" \
  registry=100000 requirement=1.4+
own_case runtimes-100 100 "version requirement 17+, 100 runtime folders in usr/lib/jvm (through env)" runtimes=100
own_case runtimes-1k 1000 "version requirement 17+, 1,000 runtime folders in usr/lib/jvm (through env)" runtimes=1000
own_case runtimes-10k 10000 "version requirement 17+, 10,000 runtime folders in usr/lib/jvm (through env)" \
  runtimes=10000
own_case subkeys-100 100 "version requirement 17+, 100 registry subkeys, each a runtime (through env)" subkeys=100
own_case subkeys-1k 1000 "version requirement 17+, 1,000 registry subkeys, each a runtime (through env)" subkeys=1000
own_case subkeys-10k 10000 "version requirement 17+, 10,000 registry subkeys, each a runtime (through env)" \
  subkeys=10000
own_case args-1k 1000 "1,000 application arguments" args=1000
own_case args-10k 10000 "10,000 application arguments" args=10000
own_case args-100k 100000 "100,000 application arguments" args=100000
own_case wildcard-100k 100000 "-cp jars/* over 100,000 JARs" wildcard=100000
own_case options-10k 10000 "10,000 -D options on the command line" options=10000
own_case environment-options-10k 10000 "the same 10,000 -D options in JDK_JAVA_OPTIONS (through env)" \
  environment-options=10000

if [[ $mode == profile ]]; then
  exit $((failures > 0))
fi

# --- The tables ----------------------------------------------------------------
ms() { awk -v us="$1" 'BEGIN { printf "%.2f", us / 1000 }'; }
mb() { awk -v kb="$1" 'BEGIN { printf "%.2f", kb / 1024 }'; }

needs() { readelf -d "$1" 2>/dev/null | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | paste -sd ' ' -; }

echo
echo "launcher: $launcher (build type ${build_type:-none}; needs $(needs "$launcher")); floor needs $(needs "$floor")"
for version in "${vm_versions[@]}"; do echo "VM: $version"; done
echo "machine: $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1), kernel $(uname -r)"
echo
echo "jlaunch against the bare JNI floor (alternating rounds; median wall time and median peak RSS over the rounds)"
echo
echo "| VM | case | rounds | jlaunch ms | floor ms | ratio | ratio (paired) | jlaunch - floor ms (paired) | jlaunch peak MiB | floor peak MiB | peak diff MiB |"
echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for row in "${vm_rows[@]}"; do
  IFS='|' read -r vm_label description values <<< "$row"
  read -r first second paired_ratio difference first_rss second_rss rounds <<< "$values"
  ratio=$(awk -v a="$first" -v b="$second" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }')
  echo "| $vm_label | $description | $rounds | $(ms "$first") | $(ms "$second") | $ratio |\
 $(awk -v r="$paired_ratio" 'BEGIN { printf "%.3f", r }') | $(ms "$difference") | $(mb "$first_rss") |\
 $(mb "$second_rss") | $(awk -v a="$first_rss" -v b="$second_rss" 'BEGIN { printf "%+.2f", (a - b) / 1024 }') |"
done

echo
echo "The launcher's own cost on the test-double VM, against a program that only starts and exits (alternating rounds, median wall time)"
echo
echo "| case | rounds | jlaunch ms | trivial ms | own cost ms | added to the empty case ms | vs empty | added us per item | jlaunch RSS MB | trivial RSS MB |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for row in "${own_rows[@]}"; do
  IFS='|' read -r name size description values <<< "$row"
  read -r first second own added base first_rss second_rss rounds <<< "$values"
  added_ms=- versus=- per_item=-
  if [[ $added != - && $name != empty ]]; then
    added_ms=$(awk -v a="$added" 'BEGIN { printf "%+.3f", a / 1000 }')
    versus=$(awk -v a="$added" -v b="$base" 'BEGIN { if (b <= 0) print "-"; else printf "%+.1f%%", a / b * 100 }')
    per_item=$(awk -v a="$added" -v n="$size" 'BEGIN { if (n == 0) print "-"; else printf "%.3f", a / n }')
  fi
  echo "| $description | $rounds | $(ms "$first") | $(ms "$second") | $(ms "$own") | $added_ms | $versus | $per_item | $(mb "$first_rss") | $(mb "$second_rss") |"
done
echo

if selected start-cache; then
  echo "The start cache on the real VMs (alternating rounds; median wall time and peak memory of the launcher's process)"
  echo
  cache_mode=()
  if [[ $mode == smoke ]]; then cache_mode=(--smoke); fi
  if ! python3 "$source_dir/start_cache.py" "${cache_mode[@]}" "$launcher" "$work/start-cache" "$jdk17" "$jdk25"; then
    failures=$((failures + 1))
  fi
  echo
fi

if [[ $failures -gt 0 ]]; then
  echo "run.sh: $failures measurement(s) had failing runs" >&2
  exit 1
fi
