#!/usr/bin/env bash
# Installs what the game needs, builds it and runs it; arguments go to gearward.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/install-deps.sh"
cd "$top"
cmake --preset default >/dev/null
cmake --build --preset default --target gearward
exec "$top/build/default/app/gearward" "$@"
