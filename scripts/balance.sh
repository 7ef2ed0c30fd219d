#!/usr/bin/env bash
# Plays every level x seeds x bot policies headless and writes runs.csv, report.md and report.svg.
# Usage: scripts/balance.sh [--levels 1-10] [--seeds 1-20] [--policies dearest-first,random,good]
#                           [-j N] [--out DIR] [--max-seconds S] [--wall-seconds S] [--binary PATH]
# Without --binary it builds the game first (default preset).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
extra=()
if [[ " $* " != *" --binary "* && " $* " != *" --binary="* ]]; then
  "$top/scripts/install-deps.sh"
  (cd "$top" && cmake --preset default >/dev/null && cmake --build --preset default --target gearward -j "${GW_BUILD_JOBS:-4}" >&2)
  extra=(--binary "$top/build/default/app/gearward")
fi
exec python3 "$top/scripts/balance.py" "${extra[@]}" "$@"
