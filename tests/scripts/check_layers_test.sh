#!/usr/bin/env bash
# The layer check on a small tree: each bad include fails with its message, the allowed ones pass.
set -euo pipefail
check=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)/check-layers.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{src/platform,src/ui,src/core,src/levels,content,app,scripts} \
         "$tree"/tests/{platform,support,core,levels,content}
printf '# layer uses\nui\ncore ui\nlevels core ui\n' >"$tree/src/layers.txt"
printf '# file include\ntests/core/real_scene_test.cpp content/game.h  # why\n' >"$tree/scripts/layer_exceptions.txt"
touch "$tree/app/game_runner.h"

# Allowed: file, then the include it holds.
allowed=(
    'src/platform/window.cpp         <SDL.h>'
    'src/platform/physics.cpp        <btBulletCollisionCommon.h>'
    'src/platform/scene.cpp          "platform/scene/scene.h"'
    'src/core/game.cpp               "ui/base_view.h"'
    'src/levels/level.cpp            "core/game_controller.h"'
    'src/levels/wave.cpp             "ui/screen_type.h"'
    'content/scene.cpp               "levels/level_controller.h"'
    'tests/platform/window_test.cpp  <epoxy/gl.h>'
    'tests/platform/ui_test.cpp      "platform/ui_test_support.h"'
    'tests/levels/flow_test.cpp      "core/game_controller.h"'
    'tests/levels/flow_support.cpp   "support/test_engine.h"'
    'tests/support/gears.h           "levels/level.h"'
    'tests/content/art_test.cpp      "levels/wave_model.h"'
    'tests/core/real_scene_test.cpp  "content/game.h"'
    'src/core/model.cpp              <nlohmann/json.hpp>'
)
# Refused: file, the include, then the message expected after "includes <include>: ".
refused=(
    'src/platform/scene.cpp   "levels/foo.h"         platform code may not include game code'
    'src/platform/scene.cpp   "content/game.h"       platform code may not include game code'
    'src/platform/scene.cpp   "game_runner.h"        platform code may not include app or test code'
    'src/core/game.cpp        "app/game_runner.h"    game code may not include app or test code'
    'src/core/game.cpp        "game_runner.h"        game code may not include app or test code'
    'src/ui/view.cpp          "support/probe.h"      game code may not include app or test code'
    'src/core/game.cpp        <SDL.h>                game code may not include SDL, GL, Bullet or Detour headers; use the platform layer'
    'src/ui/view.cpp          <SDL2/SDL_mixer.h>     game code may not include SDL, GL, Bullet or Detour headers; use the platform layer'
    'content/art.cpp          <epoxy/gl.h>           game code may not include SDL, GL, Bullet or Detour headers; use the platform layer'
    'src/levels/nav.cpp       <DetourCrowd.h>        game code may not include SDL, GL, Bullet or Detour headers; use the platform layer'
    'src/levels/hit.cpp       <bullet/btBulletCollisionCommon.h>  game code may not include SDL, GL, Bullet or Detour headers; use the platform layer'
    'tests/core/draw_test.cpp <GLES3/gl3.h>          game code may not include SDL, GL, Bullet or Detour headers; use the platform layer'
    'src/ui/view.cpp          "core/game_controller.h"  ui may not use core (see src/layers.txt)'
    'src/core/game.cpp        "levels/level.h"       core may not use levels (see src/layers.txt)'
    'src/levels/level.cpp     "content/game.h"       levels may not use content: the scene content uses the layers, not the other way'
    'tests/core/game_test.cpp "levels/level.h"       tests of core may include core, the layers it may use, platform and support'
    'tests/core/game_test.cpp "content/game.h"       tests of core may include core, the layers it may use, platform and support'
    'tests/platform/x_test.cpp "core/game.h"         platform tests may not include game code'
    'tests/support/run.h      "content/game.h"       test support may not include the scene content'
    'src/platform/scene.cpp   "../levels/level.h"    a relative path walks around the layers; include by the layer path'
    'tests/core/game_test.cpp "../../src/ui/x.h"     a relative path walks around the layers; include by the layer path'
)

failed=0
put() { mkdir -p "$(dirname "$tree/$1")"; printf '// x\n#include %s\n' "$2" >>"$tree/$1"; }
for entry in "${allowed[@]}"; do
    read -r file include <<<"$entry"
    put "$file" "$include"
done
if ! out=$("$check" "$tree" 2>&1); then
    echo "FAIL: the allowed includes were refused:"; echo "$out"; failed=1
fi
for entry in "${refused[@]}"; do
    read -r file include message <<<"$entry"
    cp -a "$tree" "$tree.case"
    put "$file" "$include"
    line=$(grep -c '' "$tree/$file")
    expected="$file:$line includes ${include:1:${#include}-2}: $message"
    if out=$("$check" "$tree" 2>&1); then
        echo "FAIL: $file including $include passed"; failed=1
    elif ! grep -qxF -- "$expected" <<<"$out"; then
        echo "FAIL: $file including $include; expected: $expected"; echo "got: $out"; failed=1
    fi
    rm -rf "$tree"; mv "$tree.case" "$tree"
done
# A folder under src/ that src/layers.txt does not name is refused, not skipped.
put src/store/card.cpp '"core/game.h"'
if out=$("$check" "$tree" 2>&1) || ! grep -qxF "src/store/card.cpp: src/store/ is not a layer: add it to src/layers.txt" <<<"$out"; then
    echo "FAIL: an unlisted src/store/ passed or said: $out"; failed=1
fi
exit $failed
