#pragma once

// The camera's vignette on an SDL picture: it darkens from the edges inward, toward its colour.
// Its intensity moves the clear middle inward and deepens the dark, so that at 1 the whole
// picture is dark, as the scene fades use it.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Vertex;

namespace engine {

class SdlVignette {
 public:
  /// Darkens the picture of `renderer`, `width` x `height` pixels. With `direct` (the
  /// off-screen surface the renderer draws into) its pixels are darkened in place, after what
  /// the renderer has queued; else a mesh is drawn over the picture.
  void draw(SDL_Renderer* renderer, SDL_Surface* direct, int width, int height, float intensity,
            Color color);

 private:
  void darkenPixels(SDL_Renderer* renderer, SDL_Surface* surface, float intensity, Color color);
  void drawMesh(SDL_Renderer* renderer, int width, int height, float intensity, Color color);

  struct Map {
    int width = 0, height = 0;
    float intensity = -1.0f;
    std::uint8_t alpha = 0;
    std::vector<std::uint16_t> radius;    // distance from the middle per pixel (1024: a corner)
    std::vector<std::uint16_t> amount;    // darkness per pixel, 0..256
    std::vector<int> clearFrom, clearTo;  // per row: the run of pixels left as they are
  } map_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace engine
