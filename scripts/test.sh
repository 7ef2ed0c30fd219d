#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs the whole test suite.
# Usage: scripts/test.sh [preset]   (default, debug or asan; default: default)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
preset=${1:-default}
"$top/scripts/install-deps.sh"
cd "$top"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
