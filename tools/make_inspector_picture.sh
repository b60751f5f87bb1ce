#!/usr/bin/env bash
# Draws the inspector over scene 1 (off-screen, SDL's dummy video driver) into
# docs/inspector.png, with the sanitizer build's test program that draws it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset asan >/dev/null
cmake --build --preset asan -j5 --target test_platform_sdl_inspector >/dev/null
LIANA_INSPECTOR_PICTURE="$PWD/docs/inspector.png" \
  ./build/asan/tests/test_platform_sdl_inspector --gtest_filter='*PictureOfTheInspectorOverSceneOne*'
