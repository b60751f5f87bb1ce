#pragma once

// The pictures of flat shapes: anti-aliased rectangles, circles (ellipses filling their box)
// and capsules (round ends on the shorter side), filled and outlined in their colours, as
// ARGB8888 surfaces to be made into textures once and drawn as they are.

#include "platform/core/Math.h"
#include "platform/render/SpriteRenderer.h"

struct SDL_Surface;

namespace engine {

/// A `width` x `height` picture of the shape: `fill` inside, an `outline` pixels thick ring of
/// `outlineColor` along the edge (none when 0). Null when the surface cannot be made.
SDL_Surface* shapeSurface(DrawShape shape, int width, int height, int outline, Color fill,
                          Color outlineColor);
/// A soft round white spot `diameter` pixels across (particles).
SDL_Surface* softDiscSurface(int diameter);

}  // namespace engine
