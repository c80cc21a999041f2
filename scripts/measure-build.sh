#!/usr/bin/env bash
# Measures what the build and the tests cost: a cold build's processor time (user + system of
# every compiler and linker it starts; the compile cache off, a fresh build folder) and the
# test suite's wall time in that folder. Prints both at the end.
#
#   scripts/measure-build.sh [--build-only] [folder]
#
# The folder (default: a new one under /tmp) is removed first when it holds an earlier
# measurement. Processor time rather than wall time, since the machine may be shared.
set -euo pipefail
cd "$(dirname "$0")/.."
src="$PWD"

build_only=0
if [ "${1:-}" = "--build-only" ]; then
  build_only=1
  shift
fi
folder="${1:-$(mktemp -d /tmp/vorlind-measure.XXXXXX)}"
if [ -e "$folder/.vorlind-measure" ]; then
  rm -rf "$folder"
fi
mkdir -p "$folder"
touch "$folder/.vorlind-measure"
folder="$(cd "$folder" && pwd)"

export CCACHE_DISABLE=1
TIMEFORMAT='%R %U %S'

# `time` on a compound command reports the processor time of all children it waited for.
if ! { time {
    cmake -S "$src" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$folder/measure-configure.log" &&
      cmake --build "$folder" -j "$(nproc)" >"$folder/measure-build.log"
  }; } 2>"$folder/measure-build.time"; then
  echo "The build failed; see $folder/measure-configure.log and $folder/measure-build.log" >&2
  exit 1
fi
read -r build_real build_user build_sys <"$folder/measure-build.time"
build_cpu="$(awk -v u="$build_user" -v s="$build_sys" 'BEGIN { printf "%.0f", u + s }')"

report() {
  echo "Cold build (ccache off, $(nproc) jobs): processor time ${build_cpu} s" \
       "($(awk -v c="$build_cpu" 'BEGIN { printf "%.1f", c / 60 }') core-minutes;" \
       "user ${build_user} s, system ${build_sys} s), wall ${build_real} s"
  if [ -n "${suite_real:-}" ]; then
    echo "Test suite (ctest -j $(nproc), then the whole programs shuffled): wall ${suite_real} s," \
         "result: ${suite_result}"
  fi
  echo "Build folder: $folder"
}

if [ "$build_only" -eq 1 ]; then
  report
  exit 0
fi

suite_result=passed
start="$(date +%s.%N)"
# The suite as scripts/test.sh runs it (CTest, then the whole programs shuffled).
scripts/run-suite.sh "$folder" >"$folder/measure-suite.log" 2>&1 ||
  suite_result="FAILED (see $folder/measure-suite.log)"
end="$(date +%s.%N)"
suite_real="$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.0f", b - a }')"
report
