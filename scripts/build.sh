#!/usr/bin/env bash
# Configures and builds Vorlind into build/ (Ninja, ccache when present).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
export CCACHE_BASEDIR="$PWD"
# Paths below the base folder are hashed relative to it, and the compile folder itself is
# not part of the hash. (With Clang, a clone in another folder still misses on the units that
# read a precompiled header: the header holds the folder's path.)
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
# Depend mode: on a miss the cache does not run the preprocessor a second time to hash the
# unit, it keys the result on the compiler's own dependency list (-MD, which Ninja asks for).
# A cold build otherwise pays a preprocessor run per unit on top of the compile.
export CCACHE_DEPEND="${CCACHE_DEPEND:-1}"
# CI builds with warnings as errors. -Werror only decides whether a warning fails the build,
# not what the compiler writes, so the cache leaves it out of its key and a CI build reuses the
# objects of a build without it; since a cached object brings back its warnings as well, a CI
# build also fails on any warning in the build's output.
export CCACHE_IGNOREOPTIONS="${CCACHE_IGNOREOPTIONS:+$CCACHE_IGNOREOPTIONS }-Werror"
configure=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ -n "${VORLIND_CI:-}" ]; then
  configure+=(-DVORLIND_WERROR=ON)
fi
# The build uses Clang where it is installed (see CMakeLists.txt). A build folder configured
# with another compiler cannot switch: it is made anew, once.
if [ -z "${CXX:-}" ] && [ -f build/CMakeCache.txt ] && command -v clang++ >/dev/null &&
   ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang' build/CMakeCache.txt; then
  echo "build/ was configured with another compiler; configuring it anew with Clang" >&2
  rm -rf build
fi
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja "${configure[@]}"
elif [ -n "${VORLIND_CI:-}" ] && ! grep -qx 'VORLIND_WERROR:BOOL=ON' build/CMakeCache.txt; then
  cmake -S . -B build "${configure[@]}"
fi
# Bare names are targets (scripts/build.sh test_familydb); options go to cmake --build as given.
args=()
prev=""
for a in "$@"; do
  case "$prev:$a" in
    --target:* | -t:* | -j:* | --parallel:* | --config:* | *:-*) args+=("$a") ;;
    *) args+=(--target "$a") ;;
  esac
  prev="$a"
done
set -- "${args[@]+"${args[@]}"}"
if [ -z "${VORLIND_CI:-}" ]; then
  cmake --build build -j "$(nproc)" "$@"
else
  log="$(mktemp)"
  trap 'rm -f "$log"' EXIT
  cmake --build build -j "$(nproc)" "$@" 2>&1 | tee "$log"
  if grep -q ': warning: ' "$log"; then
    echo "The build has warnings; CI builds with warnings as errors:" >&2
    grep ': warning: ' "$log" | sort -u >&2
    exit 1
  fi
fi
# Files the build no longer makes (such as precompiled headers of an earlier layout, a few
# hundred megabytes each) are removed.
ninja -C build -t cleandead >/dev/null
