#!/usr/bin/env bash
# Runs every test of a built tree (headless): scripts/run-suite.sh [build folder] [ctest args]
# (scripts/test.sh builds ./build first and runs this on it).
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
folder="$(cd "${1:-$src/build}" && pwd)"
shift || true
export QT_QPA_PLATFORM=offscreen
cd "$folder"
ctest --output-on-failure -j "$(nproc)" "$@"

# CTest starts every test case in a process of its own. Run each test program once more as a
# whole, its cases in shuffled order, so that state one case leaves in program-wide variables
# and breaks another shows up. The seed is printed; VORLIND_SHUFFLE_SEED repeats a run.
seed="${VORLIND_SHUFFLE_SEED:-$(( $(date +%s) % 99991 + 1 ))}"
echo "Whole test programs in shuffled order, seed ${seed} (VORLIND_SHUFFLE_SEED=${seed} repeats it)"
logs="$(mktemp -d)"
# The report tests convert through one shared LibreOffice here too (as under CTest).
office="$src/tests/support/office.py"
cleanup() {
  rm -rf "$logs"
  if [ -x /usr/bin/python3 ]; then
    /usr/bin/python3 "$office" stop "$folder/office" >/dev/null 2>&1 || true
  fi
}
trap cleanup EXIT
if [ -x /usr/bin/python3 ]; then
  /usr/bin/python3 "$office" start "$folder/office" || true
fi
pids=()
programs=()
for program in tests/test_*; do
  [[ -x "$program" && -f "$program" ]] || continue
  name="$(basename "$program")"
  "$program" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1 \
    >"$logs/$name.log" 2>&1 &
  pids+=($!)
  programs+=("$name")
done
failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "  ${programs[$i]}: passed"
  else
    echo "  ${programs[$i]}: FAILED (seed ${seed})"
    cat "$logs/${programs[$i]}.log"
    failed=1
  fi
done
exit "$failed"
