#!/bin/sh
# Builds the sample application and ships it the way a user would: the
# launcher copied under the application's name, a descriptor beside it, the
# application's JARs beside that, and a Java runtime somewhere else that only
# the descriptor's first row leads to. Then runs it.
#
# Usage: sample/run-sample.sh <posix-build-dir> [work-dir]
#   <posix-build-dir>  a build of the POSIX launcher (holds the executable `java`)
#   [work-dir]         where to lay the sample out; default <posix-build-dir>/sample
# Environment: JLAUNCH_SAMPLE_JDK, the JDK whose javac, jar and libjvm.so are
# used (default /usr/lib/jvm/java-17-openjdk-amd64).
#
# The layout it makes:
#   <work-dir>/runtime/                 a JRE home: lib/libjava.so (the marker),
#                                       lib/jvm.cfg, lib/server/libjvm.so (a link
#                                       to the JDK's VM library)
#   <work-dir>/greeter/greeter          the launcher, renamed
#   <work-dir>/greeter/greeter.vuze     the descriptor: JRE home, -cp, $JARS_PATH$, main class
#   <work-dir>/greeter/greeter.jar      the application
#   <work-dir>/greeter/words.jar        a library it uses
set -eu

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 <posix-build-dir> [work-dir]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
work=${2:-$build/sample}
jdk=${JLAUNCH_SAMPLE_JDK:-/usr/lib/jvm/java-17-openjdk-amd64}
source_dir=$(cd "$(dirname "$0")" && pwd)/src

if [ ! -x "$build/java" ]; then
    echo "$0: no launcher at $build/java; build it first: cmake --build $build --target java" >&2
    exit 2
fi
if [ ! -x "$jdk/bin/javac" ] || [ ! -e "$jdk/lib/server/libjvm.so" ]; then
    echo "$0: no JDK at $jdk (set JLAUNCH_SAMPLE_JDK)" >&2
    exit 2
fi

# Start from a clean tree, but never wipe a directory this script did not make.
if [ -d "$work" ] && [ -n "$(ls -A "$work")" ] && [ ! -e "$work/greeter/greeter.vuze" ]; then
    echo "$0: $work exists and holds something else; give another work-dir" >&2
    exit 2
fi
rm -rf "$work"
mkdir -p "$work/classes" "$work/runtime/lib/server" "$work/greeter"
work=$(cd "$work" && pwd)

# The application and its library, as two JARs.
"$jdk/bin/javac" -d "$work/classes" "$source_dir/sample/Greeter.java" "$source_dir/sample/words/Words.java"
"$jdk/bin/jar" cf "$work/greeter/greeter.jar" -C "$work/classes" sample/Greeter.class
"$jdk/bin/jar" cf "$work/greeter/words.jar" -C "$work/classes" sample/words

# A JRE home as the launcher recognises one on POSIX.
: > "$work/runtime/lib/libjava.so"
printf '%s\n' '-server KNOWN' > "$work/runtime/lib/jvm.cfg"
ln -s "$jdk/lib/server/libjvm.so" "$work/runtime/lib/server/libjvm.so"

# The launcher under the application's name, and its descriptor.
cp "$build/java" "$work/greeter/greeter"
cat > "$work/greeter/greeter.vuze" <<DESCRIPTOR
# The sample's descriptor: rows, one per line; lines starting with # are skipped.
$work/runtime
-cp
\$JARS_PATH\$
sample.Greeter
DESCRIPTOR

echo "Laid out in $work; running: greeter/greeter first \"second argument\""
exec "$work/greeter/greeter" first "second argument"
