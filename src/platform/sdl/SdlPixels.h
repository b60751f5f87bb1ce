#pragma once

// Pixel work on ARGB8888 surfaces (straight alpha), for pictures made once and then drawn 1:1:
// SDL's software renderer copies a texture at its own size several times faster than it scales,
// tints or turns one.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

struct SDL_Surface;

namespace engine {

/// A new transparent ARGB8888 surface, or null.
SDL_Surface* newPixelSurface(int width, int height);
/// A copy mirrored along x and/or y.
SDL_Surface* mirroredSurface(SDL_Surface* source, bool flipX, bool flipY);
/// A copy stretched to `width` x `height` with bilinear filtering.
SDL_Surface* stretchedSurface(SDL_Surface* source, int width, int height);
/// A new width x height surface showing `source` through a texture offset and scale (tiling), in
/// texture units: the texture repeats, so a scale of 2 shows it twice and an offset of 0.5 moves
/// it by half its size. `offsetPixels` is the offset already turned into whole pixels of the new
/// surface, one texture unit being its width (x, to the right) or height (y, upward).
SDL_Surface* tiledSurface(SDL_Surface* source, int width, int height, int offsetPixelsX,
                          int offsetPixelsY, float scaleX, float scaleY);
/// Multiplies every pixel by `tint` (channels and alpha).
void tintSurface(SDL_Surface* surface, Color tint);
/// A copy turned by `degrees` counter-clockwise (as seen on screen, y up), on a surface just
/// large enough for it, with bilinear filtering; the corners are transparent.
SDL_Surface* rotatedSurface(SDL_Surface* source, float degrees);
/// Whether every pixel is fully opaque.
bool isOpaqueSurface(SDL_Surface* surface);

/// A picture prepared to be drawn 1:1 into an ARGB8888 surface fast: premultiplied pixels and,
/// per row, the runs of opaque and of translucent pixels (transparent ones are skipped), so that
/// drawing copies the opaque runs and blends only the translucent ones.
struct PreparedPicture {
  struct Run {
    int start = 0;
    int length = 0;
    bool opaque = false;
  };
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  ///< premultiplied ARGB, row by row
  std::vector<Run> runs;
  std::vector<std::size_t> rowRuns;  ///< runs of row y: [rowRuns[y], rowRuns[y + 1])
  std::size_t bytes() const { return pixels.size() * 4 + runs.size() * sizeof(Run); }
};
PreparedPicture preparePicture(SDL_Surface* source);
/// Draws the picture with its top-left corner at (x, y) of `target` (clipped), over what is
/// there. With a `tint` other than white every pixel is multiplied by it first.
void drawPicture(const PreparedPicture& picture, SDL_Surface* target, int x, int y,
                 Color tint = {255, 255, 255, 255});
/// Draws the part (srcX, srcY, srcW, srcH) of the picture over the rectangle (x, y, w, h) of
/// `target` (clipped), each target pixel showing the nearest picture pixel; 1:1 when the sizes
/// match.
void drawPicturePart(const PreparedPicture& picture, SDL_Surface* target, int srcX, int srcY,
                     int srcW, int srcH, int x, int y, int w, int h,
                     Color tint = {255, 255, 255, 255});

}  // namespace engine
