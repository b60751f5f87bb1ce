#!/usr/bin/env bash
# Fails when code outside the engine layer reaches past it: gameplay and app files may not include
# SDL or Box2D headers, and gameplay files may include only the engine's public headers (not the
# SDL back ends, nor the headers private to the physics and the scene loader).
set -euo pipefail
cd "$(dirname "$0")/.."

gameplay=(src/player src/flow src/world src/creatures src/ropes src/presentation)
private='platform/sdl/|platform/physics/PhysicsInternals\.h|platform/core/SceneInternals\.h|platform/data/SceneSpec\.h'
status=0

report() {
  local what=$1 hits=$2
  if [ -n "$hits" ]; then
    echo "$what:" >&2
    echo "$hits" >&2
    status=1
  fi
}

report "SDL or Box2D headers outside src/platform" \
  "$(grep -rnE '^\s*#\s*include\s*[<"](SDL2?/|SDL[_.a-z]|box2d/)' src/app "${gameplay[@]}" || true)"
report "engine-private headers in gameplay code" \
  "$(grep -rnE "^\s*#\s*include\s*\"($private)" "${gameplay[@]}" || true)"
exit $status
