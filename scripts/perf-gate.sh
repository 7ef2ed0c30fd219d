#!/usr/bin/env bash
# Instruction-count gate: callgrind counts the frame loop of a fixed headless stress run and compares the
# count with the baseline kept in scripts/perf-gate/baseline; fails when it grew past the tolerance.
# Usage: scripts/perf-gate.sh [--update]   (--update writes the new count as the baseline)
# GW_PERF_TOLERANCE: allowed growth in percent (default 2).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
here="$top/scripts/perf-gate"
baseline_file="$here/baseline"
tolerance=${GW_PERF_TOLERANCE:-2}
update=0
case "${1:-}" in
  "") ;;
  --update) update=1 ;;
  *) echo "usage: scripts/perf-gate.sh [--update]" >&2; exit 2 ;;
esac

"$top/scripts/install-deps.sh"
cd "$top"
cmake --preset default >/dev/null
cmake --build --preset default --target gearward >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Only Engine::Step is counted: start-up and content loading stay out of the figure.
valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" --toggle-collect='gw::Engine::Step(double)' \
  build/default/app/gearward --headless --scene 12 --seed 1 --script "$here/stress.script" --log "$work/events.log" \
  2>"$work/valgrind.log" || { cat "$work/valgrind.log" >&2; echo "perf-gate: the run failed" >&2; exit 1; }
grep -q '"reason":"quit"' "$work/events.log" || { echo "perf-gate: the run did not reach its quit" >&2; exit 1; }
count=$(awk '/^totals:/ {print $2}' "$work/callgrind.out")
[[ -n "$count" ]] || { echo "perf-gate: no instruction total in callgrind's output" >&2; exit 1; }

# Where the frame loop's instructions go, inclusive of callees.
shares() {
  callgrind_annotate --inclusive=yes --threshold=100 "$work/callgrind.out" 2>/dev/null |
    awk -v total="$count" '
      function show(label, pattern) {
        for (i = 1; i <= n; i++) if (names[i] ~ pattern) { printf "  %-14s %5.1f %%\n", label, 100 * costs[i] / total; return }
      }
      /^ *[0-9,]+ .*\(/ { c = $1; gsub(",", "", c); line = $0; sub(/^ *[0-9,]+ +(\([^)]*\) +)?/, "", line); n++; costs[n] = c; names[n] = line }
      END {
        show("search", "gw::EnemySearcher::Update\\(")
        show("attacks", "gw::AttackBase::Update\\(")
        show("crowd", "gw::NavigationWorld::AfterLateUpdate\\(")
        show("physics sync", "gw::PhysicsWorld::Sync\\(")
        show("contacts", "gw::PhysicsWorld::FindContacts\\(")
      }'
}

if [[ $update -eq 1 ]]; then
  echo "$count" >"$baseline_file"
  echo "perf-gate: baseline set to $count instructions"
  shares
  exit 0
fi
[[ -f "$baseline_file" ]] || { echo "perf-gate: no baseline; run scripts/perf-gate.sh --update" >&2; exit 1; }
baseline=$(tr -d '[:space:]' <"$baseline_file")
limit=$(( baseline + baseline * tolerance / 100 ))
change=$(awk -v c="$count" -v b="$baseline" 'BEGIN { printf "%+.2f", 100 * (c - b) / b }')
echo "perf-gate: frame loop $count instructions, baseline $baseline ($change %, limit +$tolerance %)"
shares
if (( count > limit )); then
  echo "perf-gate: FAILED: the frame loop grew past the tolerance" >&2
  exit 1
fi
echo "perf-gate: passed"
