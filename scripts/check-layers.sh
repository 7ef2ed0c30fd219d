#!/usr/bin/env bash
# Fails when a source file includes a header its layer may not use (src/layers.txt says which).
# Usage: scripts/check-layers.sh [TREE]   (checks TREE's src/, content/ and tests/; default: this repository)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "${1:-$top}"

mapfile -t files < <(find src content tests -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)
mapfile -t appFiles < <(find app -type f -name '*.h' -printf '%f\n' 2>/dev/null)

awk -v appFiles="${appFiles[*]}" '
function fail(message) {
    printf "%s:%d includes %s: %s\n", FILENAME, FNR, path, message
    failures++
}
# The layer a file belongs to, and how its includes are judged: "platform", a game layer,
# "content", "test:<layer>" for tests/<layer>/, "support", or "" for files not checked.
function layerOf(file, parts) {
    split(file, parts, "/")
    if (parts[1] == "src") return (parts[2] == "platform" || (parts[2] in uses)) ? parts[2] : ""
    if (parts[1] == "content") return "content"
    if (parts[1] != "tests") return ""
    if (parts[2] == "support") return "support"
    if (parts[2] == "platform" || parts[2] == "content" || (parts[2] in uses)) return "test:" parts[2]
    return ""
}
function mayUse(layer, root) {
    return root == layer || root == "platform" || index(uses[layer] " ", " " root " ") > 0
}

BEGIN {
    split(appFiles, names, " ")
    for (i in names) isAppHeader[names[i]] = 1
    thirdParty = "^(SDL2?/|SDL[A-Za-z0-9_]*\\.h$|GL/|GLES[0-9]*/|EGL/|KHR/|epoxy/|bullet/|bt[A-Z]|Bullet|LinearMath/|recastnavigation/|Detour|Recast)"
}

# src/layers.txt: a layer, then the layers it may use.
FILENAME == "src/layers.txt" {
    if ($0 ~ /^[a-z]/) {
        uses[$1] = ""
        for (i = 2; i <= NF; i++) uses[$1] = uses[$1] " " $i
    }
    next
}
# The known exceptions: a file, an include, and why.
FILENAME == "scripts/layer_exceptions.txt" {
    if ($0 ~ /^[^#]/ && NF >= 2) allowed[$1 " " $2] = 1
    next
}
FNR == 1 {
    layer = layerOf(FILENAME)
    split(FILENAME, parts, "/")
    if (parts[1] == "src" && layer == "" && !(parts[2] in unlisted)) {
        unlisted[parts[2]] = 1
        printf "%s: src/%s/ is not a layer: add it to src/layers.txt\n", FILENAME, parts[2]
        failures++
    }
}
layer == "" { next }
/^[ \t]*#[ \t]*include[ \t]*[<"]/ {
    path = $0
    sub(/^[ \t]*#[ \t]*include[ \t]*[<"]/, "", path)
    sub(/[>"].*$/, "", path)
    if ((FILENAME " " path) in allowed) { used[FILENAME " " path] = 1; next }
    if (path ~ /(^|\/)\.\.\//) {
        fail("a relative path walks around the layers; include by the layer path")
        next
    }
    root = index(path, "/") ? substr(path, 1, index(path, "/") - 1) : ""
    isGame = root == "content" || (root in uses)

    if (layer == "platform") {
        if (isGame) fail("platform code may not include game code")
        else if (root == "app" || root == "tests" || root == "support" || (root == "" && (path in isAppHeader)))
            fail("platform code may not include app or test code")
        next
    }
    if (path ~ thirdParty && layer != "test:platform") {
        fail("game code may not include SDL, GL, Bullet or Detour headers; use the platform layer")
        next
    }
    if (root == "app" || root == "tests" || (root == "" && (path in isAppHeader)) ||
        (root == "support" && layer !~ /^(test:|support$)/)) {
        fail("game code may not include app or test code")
        next
    }
    if (!isGame) next

    if (layer == "content" || layer == "test:content") next
    if (layer == "support") {
        # Shared fixtures may build game scenes; each suite still reaches only
        # the layers it links, so the build refuses a fixture beyond them.
        if (root == "content") fail("test support may not include the scene content")
    } else if (layer == "test:platform") {
        fail("platform tests may not include game code")
    } else if (layer ~ /^test:/) {
        tested = substr(layer, 6)
        if (!mayUse(tested, root))
            fail("tests of " tested " may include " tested ", the layers it may use, platform and support")
    } else if (!mayUse(layer, root)) {
        if (root == "content") fail(layer " may not use content: the scene content uses the layers, not the other way")
        else fail(layer " may not use " root " (see src/layers.txt)")
    }
}
END {
    for (key in allowed)
        if (!(key in used)) printf "note: scripts/layer_exceptions.txt lists \"%s\", which no file includes any more\n", key
    if (failures) {
        printf "%d include(s) break the layers; src/layers.txt says which layer may use which\n", failures
        exit 1
    }
}
' src/layers.txt scripts/layer_exceptions.txt "${files[@]}"
