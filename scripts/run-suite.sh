#!/usr/bin/env bash
# Runs every test of a built tree once (headless): scripts/run-suite.sh [build folder]
# (scripts/test.sh builds ./build first and runs this on it).
#
# Each test program runs as a whole, its cases in shuffled order, all programs side by side:
# state that one case leaves in program-wide variables and that breaks another shows up, and
# each case costs no process and no application start of its own. The seed is printed;
# VORLIND_SHUFFLE_SEED repeats a run. To run single cases in processes of their own, as a
# debugging aid, use CTest in the build folder (ctest -R <name>).
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
folder="$(cd "${1:-$src/build}" && pwd)"
export QT_QPA_PLATFORM=offscreen
cd "$folder"

# The checks that are not test programs (the layering of the libraries).
ctest --output-on-failure -E '\.|^office_'

seed="${VORLIND_SHUFFLE_SEED:-$(( $(date +%s) % 99991 + 1 ))}"
echo "Test programs in shuffled order, seed ${seed} (VORLIND_SHUFFLE_SEED=${seed} repeats it)"
logs="$(mktemp -d)"
# The report tests convert through one shared LibreOffice (tests/support/office.py).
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
  # A hanging case ends its program after half an hour instead of holding CI to its limit.
  timeout --kill-after=30 1800 "$program" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1 \
    >"$logs/$name.log" 2>&1 &
  pids+=($!)
  programs+=("$name")
done
failed=0
total=0
total_skipped=0
for i in "${!pids[@]}"; do
  log="$logs/${programs[$i]}.log"
  if wait "${pids[$i]}"; then
    passed="$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log" | tail -1)"
    skipped="$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?[.,].*/\1/p' "$log" | tail -1)"
    echo "  ${programs[$i]}: ${passed:-0} passed${skipped:+, ${skipped} skipped}"
    total=$(( total + ${passed:-0} ))
    total_skipped=$(( total_skipped + ${skipped:-0} ))
  else
    echo "  ${programs[$i]}: FAILED (seed ${seed})"
    cat "$log"
    failed=1
  fi
done
if [ "$total_skipped" -gt 0 ]; then
  # A skip says why (a missing outside tool, most often); each reason is named once per program.
  echo "Skipped cases and why (under VORLIND_CI a missing outside tool fails its case instead):"
  for name in "${programs[@]}"; do
    awk -v program="$name" '
      /: Skipped$/ {
        getline why
        if (why ~ /^Skipped: /) { getline tool; why = tool " (" substr(why, 10) ")" }
        reasons[why]++
      }
      END { for (why in reasons) printf "  %s: %d x %s\n", program, reasons[why], why }
    ' "$logs/$name.log"
  done
fi
if [ "$failed" -eq 0 ]; then
  echo "All ${total} test cases of ${#programs[@]} programs passed (${total_skipped} skipped)."
fi
exit "$failed"
