#pragma once

// Drawing in a benchmark: an off-screen window of a chosen size, and a shipped scene loaded for
// it. Both end the program with a message when they cannot be had, since no figure would mean
// anything then.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/sdl/SdlVideo.h"

namespace bench {

/// The numbers N of the shipped play scenes, scenes/Scene_N.json with N from 1, in order: drawing
/// benchmarks over every play scene take them from here, so a new scene is measured at once.
std::vector<std::int64_t> playSceneNumbers();

/// An off-screen window (SDL's "offscreen" video driver) of `width` x `height` pixels.
std::unique_ptr<engine::SdlVideo> openOffscreenVideo(int width, int height);

/// The shipped scene `name` with the game's project settings, for a screen of that size.
std::unique_ptr<engine::Scene> loadShippedScene(const std::string& name, int width, int height);

}  // namespace bench
