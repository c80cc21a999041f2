#!/usr/bin/env bash
# Measures what a cold build and the tests cost the way CI pays for them: a fresh clone of the
# current commit (uncommitted changes are not in it), built by scripts/build.sh exactly as
# .ci/run builds it (warnings as errors, through the compile cache) with an empty cache, then
# the suite of scripts/run-suite.sh in that clone. Prints the processor time (user + system of
# every compiler, linker and tool the build starts) and the wall times at the end.
#
#   scripts/measure-build.sh [--build-only] [--cores LIST] [folder]
#
# --cores runs build and suite on the given processors only (taskset -c LIST, e.g. 0,1 for a
# two-core machine). The folder (default: a new one under /tmp) receives the clone, the empty
# cache and the logs; it is removed first when it holds an earlier measurement. Processor time
# rather than wall time for the build, since the machine may be shared.
set -euo pipefail
cd "$(dirname "$0")/.."
src="$PWD"

build_only=0
cores=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1; shift ;;
    --cores) cores="$2"; shift 2 ;;
    *) break ;;
  esac
done
folder="${1:-$(mktemp -d /tmp/vorlind-measure.XXXXXX)}"
if [ -e "$folder/.vorlind-measure" ]; then
  rm -rf "$folder"
fi
mkdir -p "$folder"
touch "$folder/.vorlind-measure"
folder="$(cd "$folder" && pwd)"

git clone --quiet --no-local "$src" "$folder/vorlind"
export CCACHE_DIR="$folder/ccache"
export VORLIND_CI=1
run=()
if [ -n "$cores" ]; then
  run=(taskset -c "$cores")
fi
jobs="$(${run[@]+"${run[@]}"} nproc)"

TIMEFORMAT='%R %U %S'
# `time` on a compound command reports the processor time of all children it waited for.
if ! { time {
    ${run[@]+"${run[@]}"} "$folder/vorlind/scripts/build.sh" >"$folder/measure-build.log" 2>&1
  }; } 2>"$folder/measure-build.time"; then
  echo "The build failed; see $folder/measure-build.log" >&2
  exit 1
fi
read -r build_real build_user build_sys <"$folder/measure-build.time"
build_cpu="$(awk -v u="$build_user" -v s="$build_sys" 'BEGIN { printf "%.0f", u + s }')"

report() {
  echo "Measured $(date -u +%F) on $(git -C "$folder/vorlind" log -1 --format=%h), $jobs processors${cores:+ ($cores)}:"
  echo "Cold build (scripts/build.sh, empty compile cache): processor time ${build_cpu} s" \
       "($(awk -v c="$build_cpu" 'BEGIN { printf "%.1f", c / 60 }') processor-minutes;" \
       "user ${build_user} s, system ${build_sys} s), wall ${build_real} s" \
       "($(awk -v c="$build_real" 'BEGIN { printf "%.1f", c / 60 }') minutes)"
  if [ -n "${suite_real:-}" ]; then
    echo "Test suite (scripts/run-suite.sh): wall ${suite_real} s" \
         "($(awk -v c="$suite_real" 'BEGIN { printf "%.1f", c / 60 }') minutes), result: ${suite_result}"
    echo "Build and suite: wall $(awk -v a="$build_real" -v b="$suite_real" 'BEGIN { printf "%.1f", (a + b) / 60 }') minutes"
  fi
  echo "Folder: $folder"
}

if [ "$build_only" -eq 1 ]; then
  report
  exit 0
fi

suite_result=passed
start="$(date +%s.%N)"
(cd "$folder/vorlind" && ${run[@]+"${run[@]}"} scripts/run-suite.sh build) >"$folder/measure-suite.log" 2>&1 ||
  suite_result="FAILED (see $folder/measure-suite.log)"
end="$(date +%s.%N)"
suite_real="$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.0f", b - a }')"
report
