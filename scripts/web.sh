#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly) into build/web/site and serves it on 127.0.0.1.
# Usage: scripts/web.sh [--build-only] [PORT]   (default port 8018)
# The first run installs emscripten and builds SDL2 and SDL2_mixer (WAV only: the game's
# sounds are made in memory) from their Debian sources into build/web-deps; later runs reuse
# them. The browser build goes without Bullet (a reference for native tests) and Detour
# (its Debian source is not on the archive here): see the web preset.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
serve=1
port=8018
for arg in "$@"; do
  case "$arg" in
    --build-only) serve=0 ;;
    ''|*[!0-9]*) echo "web.sh: unknown argument '$arg' (use --build-only or a port number)" >&2; exit 2 ;;
    *) port=$arg ;;
  esac
done
"$top/scripts/install-deps.sh" "$top/scripts/packages.txt" "$top/scripts/packages-web.txt"

deps=$top/build/web-deps
jobs=${GW_JOBS:-4}
mkdir -p "$deps/src"

# Debian's emscripten finds its JavaScript tools (acorn) among Debian's node modules, which
# a node from elsewhere does not look in.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# Debian's emscripten ships its cache frozen and read-only: give it a writable copy.
export EM_CONFIG=$deps/emscripten.cfg
if [[ ! -f "$deps/emcache/sysroot_install.stamp" ]]; then
  echo "web.sh: copying emscripten's cache to $deps/emcache" >&2
  rm -rf "$deps/emcache"
  cp -r /usr/share/emscripten/cache "$deps/emcache"
fi
sed -e '/^FROZEN_CACHE/d' /usr/share/emscripten/.emscripten >"$EM_CONFIG"
printf '\nCACHE = %s\n' "'$deps/emcache'" >>"$EM_CONFIG"

# apt-get source needs a deb-src line for the archive the system already uses.
fetch_source() {  # package, folder glob
  local pkg=$1 glob=$2
  compgen -G "$deps/src/$glob/" >/dev/null && return 0
  if ! apt-get source --print-uris "$pkg" >/dev/null 2>&1; then
    local list=/etc/apt/sources.list.d/gearward-deb-src.sources
    local archive=/etc/apt/sources.list.d/debian.sources
    local sudo_cmd=()
    [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
    if [[ ! -f "$archive" ]]; then
      echo "web.sh: apt-get source $pkg needs a deb-src line for your Debian archive (no $archive to copy)" >&2
      exit 1
    fi
    sed -n '/^Types:/,/^$/p' "$archive" | sed 's/^Types:.*/Types: deb-src/' | "${sudo_cmd[@]}" tee "$list" >/dev/null
    "${sudo_cmd[@]}" apt-get update -qq
  fi
  (cd "$deps/src" && apt-get source -qq "$pkg" >/dev/null)
}
fetch_source libsdl2 'libsdl2-2*'
fetch_source libsdl2-mixer 'libsdl2-mixer-2*'
srcdir() { compgen -G "$deps/src/$1/" | head -n1; }

prefix=$deps/prefix
build_dep() {  # name, source dir, cmake options...
  local name=$1 src=$2
  shift 2
  [[ -f "$deps/$name.stamp" ]] && return 0
  echo "web.sh: building $name for WebAssembly" >&2
  emcmake cmake -S "$src" -B "$deps/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" "$@" >/dev/null
  cmake --build "$deps/build-$name" -j "$jobs" >/dev/null
  cmake --install "$deps/build-$name" >/dev/null
  touch "$deps/$name.stamp"
}
build_dep sdl2 "$(srcdir 'libsdl2-2*')" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build_dep sdl2-mixer "$(srcdir 'libsdl2-mixer-2*')" -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_VORBIS=OFF

# The header-only libraries, each folder on its own: the wasm compiler must not see /usr/include whole.
mkdir -p "$deps/include"
ln -sfn /usr/include/glm "$deps/include/glm"
ln -sfn /usr/include/nlohmann "$deps/include/nlohmann"
ln -sfn /usr/include/stb "$deps/include/stb"

cd "$top"
emcmake cmake --preset web -DGW_WEB_DEPS="$deps" >/dev/null
cmake --build --preset web -j "$jobs"
site=$top/build/web/site
[[ $serve -eq 1 ]] || exit 0
echo "web.sh: open http://127.0.0.1:$port/gearward.html (Ctrl-C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" 2>/dev/null
