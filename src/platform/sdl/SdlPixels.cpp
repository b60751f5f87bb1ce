/*
 * Software pixel work on 32-bit ARGB surfaces. One group of functions makes changed copies of a
 * surface, which the caller must free and which are null on failure; tintSurface works in place.
 * preparePicture turns a finished surface into premultiplied pixels plus a list of the visible
 * runs in each row, and the two draw functions walk those runs to skip transparent pixels and copy
 * opaque ones. Tinting, turning and the rest work on colours not yet multiplied by alpha, so they
 * come before preparePicture.
 */
#include "platform/sdl/SdlPixels.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// The pitch counts bytes and may be larger than four times the width, so the step is made on a
// byte pointer before the cast.
std::uint32_t* row(SDL_Surface* s, int y) {
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
}

// The source pixel at (x, y) sampled bilinearly, transparent outside.
std::uint32_t sample(SDL_Surface* s, float x, float y) {
  // Pixel centres lie at half coordinates. After the shift x = 2.5 falls wholly on pixel 2, while
  // x = 3.0 becomes 2.5 and takes half of pixel 2 and half of pixel 3.
  x -= 0.5f;
  y -= 0.5f;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  float acc[4] = {0, 0, 0, 0};
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 2; ++i) {
      const int sx = x0 + i, sy = y0 + j;
      // A neighbour outside adds nothing, so the weights sum to less than one at the border and
      // the edge fades out.
      if (sx < 0 || sy < 0 || sx >= s->w || sy >= s->h) continue;
      const float w = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
      const std::uint32_t p = row(s, sy)[sx];
      for (int c = 0; c < 4; ++c) acc[c] += w * static_cast<float>((p >> (8 * c)) & 0xFF);
    }
  }
  // The cap below keeps a rounding excess in the float sum from reaching 256 and spilling into the
  // next channel.
  std::uint32_t out = 0;
  for (int c = 0; c < 4; ++c)
    out |= static_cast<std::uint32_t>(std::lround(std::min(255.0f, acc[c]))) << (8 * c);
  return out;
}

}  // namespace

// Gives a fully transparent surface of at least 1x1, so sizes of zero or less still yield a valid
// one. The caller owns it.
SDL_Surface* newPixelSurface(int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
  if (s) std::memset(s->pixels, 0, static_cast<std::size_t>(s->pitch) * s->h);
  return s;
}

SDL_Surface* mirroredSurface(SDL_Surface* src, bool flipX, bool flipY) {
  SDL_Surface* out = newPixelSurface(src->w, src->h);
  if (!out) return nullptr;
  for (int y = 0; y < src->h; ++y) {
    const std::uint32_t* s = row(src, flipY ? src->h - 1 - y : y);
    std::uint32_t* d = row(out, y);
    if (!flipX) {
      // Copies the width in bytes and not the pitch, since the two surfaces may be padded
      // differently.
      std::memcpy(d, s, static_cast<std::size_t>(src->w) * 4);
    } else {
      for (int x = 0; x < src->w; ++x) d[x] = s[src->w - 1 - x];
    }
  }
  return out;
}

SDL_Surface* stretchedSurface(SDL_Surface* src, int width, int height) {
  SDL_Surface* out = newPixelSurface(width, height);
  if (!out) return nullptr;
  // Compared with the new surface's own size, because a requested size below 1 was raised to 1.
  if (src->w == out->w && src->h == out->h) {
    SDL_BlendMode mode;
    SDL_GetSurfaceBlendMode(src, &mode);
    // With blending on, the blit would multiply the colours by their alpha over the empty target.
    // Switching it off copies the pixels as they are, and the caller's mode is put back
    // afterwards.
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(src, nullptr, out, nullptr);
    SDL_SetSurfaceBlendMode(src, mode);
  } else if (SDL_SoftStretchLinear(src, nullptr, out, nullptr) != 0) {
    SDL_FreeSurface(out);
    return nullptr;
  }
  return out;
}

SDL_Surface* tiledSurface(SDL_Surface* src, int width, int height, int offsetPixelsX,
                          int offsetPixelsY, float scaleX, float scaleY) {
  SDL_Surface* flat = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!flat) return nullptr;
  SDL_Surface* out = newPixelSurface(width, height);
  if (!out) {
    SDL_FreeSurface(flat);
    return nullptr;
  }
  // Nearest texel of the repeated texture; texture v grows upward, surface rows downward.
  auto wrap = [](double t) { return t - std::floor(t); };
  for (int y = 0; y < height; ++y) {
    // Counts rows from the bottom, at their centres. With height 100, scale 2 and no offset, the
    // bottom row gives 0.01, and the row 50 above it gives 1.01, which wraps to 0.01: the second
    // repeat starts there. Negative offsets wrap the same way.
    const double v = wrap(((height - 1 - y + 0.5) * scaleY + offsetPixelsY) / height);
    // wrap can round up to exactly 1 for a tiny negative value, so the index is held to the last
    // texel.
    const int sy = std::min(flat->h - 1, static_cast<int>(v * flat->h));
    const std::uint32_t* s = row(flat, flat->h - 1 - sy);
    std::uint32_t* d = row(out, y);
    for (int x = 0; x < width; ++x) {
      const double u = wrap(((x + 0.5) * scaleX + offsetPixelsX) / width);
      d[x] = s[std::min(flat->w - 1, static_cast<int>(u * flat->w))];
    }
  }
  SDL_FreeSurface(flat);
  return out;
}

void tintSurface(SDL_Surface* s, Color tint) {
  if (tint == Color{255, 255, 255, 255}) return;
  const std::uint32_t m[4] = {tint.b, tint.g, tint.r, tint.a};  // ARGB8888: b is the low byte
  for (int y = 0; y < s->h; ++y) {
    std::uint32_t* d = row(s, y);
    for (int x = 0; x < s->w; ++x) {
      std::uint32_t p = d[x], out = 0;
      for (int c = 0; c < 4; ++c) {
        std::uint32_t v = (p >> (8 * c)) & 0xFF;
        // Adding 127 rounds to the nearest value, and a multiplier of 255 returns the channel
        // exactly. For example, 200 times 128 gives 25727 / 255 = 100.
        out |= ((v * m[c] + 127) / 255) << (8 * c);
      }
      d[x] = out;
    }
  }
}

SDL_Surface* rotatedSurface(SDL_Surface* src, float degrees) {
  const float a = degrees * kDegToRad, c = std::cos(a), s = std::sin(a);
  const float w = static_cast<float>(src->w), h = static_cast<float>(src->h);
  // The size of the box that encloses the turned picture. A 100x50 picture turned by 45 degrees
  // needs 106.07 pixels each way, so 107.
  const int ow = static_cast<int>(std::ceil(std::fabs(w * c) + std::fabs(h * s)));
  const int oh = static_cast<int>(std::ceil(std::fabs(w * s) + std::fabs(h * c)));
  SDL_Surface* out = newPixelSurface(ow, oh);
  if (!out) return nullptr;
  // Screen y runs down, so a counter-clockwise turn on screen maps an output pixel back into
  // the source with the opposite turn in these coordinates.
  const float ocx = ow * 0.5f, ocy = oh * 0.5f, scx = w * 0.5f, scy = h * 0.5f;
  for (int y = 0; y < oh; ++y) {
    std::uint32_t* d = row(out, y);
    for (int x = 0; x < ow; ++x) {
      const float dx = x + 0.5f - ocx, dy = y + 0.5f - ocy;
      const float sx = scx + dx * c - dy * s;
      const float sy = scy + dx * s + dy * c;
      // Further out than this no neighbour of the sample lies in the source, and the new surface
      // is already transparent.
      if (sx < -1.0f || sy < -1.0f || sx > w + 1.0f || sy > h + 1.0f) continue;
      d[x] = sample(src, sx, sy);
    }
  }
  return out;
}

bool isOpaqueSurface(SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    const std::uint32_t* d = row(s, y);
    for (int x = 0; x < s->w; ++x)
      if ((d[x] >> 24) != 0xFF) return false;
  }
  return true;
}

PreparedPicture preparePicture(SDL_Surface* s) {
  PreparedPicture p;
  p.width = s->w;
  p.height = s->h;
  p.pixels.resize(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h));
  // One entry more than there are rows: the runs of row y go from rowRuns[y] up to rowRuns[y + 1],
  // and the entry pushed after the loop closes the last row.
  p.rowRuns.reserve(static_cast<std::size_t>(s->h) + 1);
  for (int y = 0; y < s->h; ++y) {
    p.rowRuns.push_back(p.runs.size());
    const std::uint32_t* src = row(s, y);
    std::uint32_t* dst = &p.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(s->w)];
    int x = 0;
    while (x < s->w) {
      const std::uint32_t a = src[x] >> 24;
      if (a == 0) {
        dst[x++] = 0;
        continue;
      }
      // A run ends at a transparent pixel or where opaque and partly transparent pixels meet.
      // Alphas 0, 255, 255, 128, 0 give an opaque run at 1 of length 2 and a blended one at 3 of
      // length 1.
      PreparedPicture::Run run;
      run.start = x;
      run.opaque = a == 255;
      while (x < s->w) {
        const std::uint32_t c = src[x], ca = c >> 24;
        if (ca == 0 || (ca == 255) != run.opaque) break;
        // The division rounds down, so no channel ends up above its alpha; over() depends on that.
        const std::uint32_t r = ((c >> 16) & 0xFF) * ca / 255, g = ((c >> 8) & 0xFF) * ca / 255,
                            b = (c & 0xFF) * ca / 255;
        dst[x++] = (ca << 24) | (r << 16) | (g << 8) | b;
      }
      run.length = x - run.start;
      p.runs.push_back(run);
    }
  }
  p.rowRuns.push_back(p.runs.size());
  return p;
}

namespace {

// dst = src + dst * (1 - src alpha), premultiplied, two channels at a time.
inline std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
  // Alpha 0 keeps the target whole (256 / 256) and alpha 255 leaves nothing of it. Each pair of
  // channels has a free byte above each channel for the product. The final sum cannot carry into a
  // neighbour as long as no source channel exceeds its alpha.
  const std::uint32_t keep = 256 - (src >> 24);
  const std::uint32_t rb = (((dst & 0x00FF00FFu) * keep) >> 8) & 0x00FF00FFu;
  const std::uint32_t ag = (((dst >> 8) & 0x00FF00FFu) * keep) & 0xFF00FF00u;
  return src + (rb | ag);
}

// A premultiplied pixel with its alpha (and so its colour) scaled by m / 256.
inline std::uint32_t scaleAlpha(std::uint32_t c, std::uint32_t m) {
  // All four channels are scaled together, so the pixel stays premultiplied; m = 256 leaves it
  // unchanged.
  return ((((c >> 24) * m) >> 8) << 24) | (((((c >> 16) & 0xFF) * m) >> 8) << 16) |
         (((((c >> 8) & 0xFF) * m) >> 8) << 8) | (((c & 0xFF) * m) >> 8);
}

}  // namespace

void drawPicture(const PreparedPicture& p, SDL_Surface* target, int x, int y, Color tint) {
  // Clips in the picture's own coordinates: at y = -10 drawing starts with picture row 10.
  const int y0 = std::max(0, -y), y1 = std::min(p.height, target->h - y);
  const int clipLeft = -x, clipRight = target->w - x;  // visible picture columns [left, right)
  if (y0 >= y1 || clipLeft >= p.width || clipRight <= 0) return;
  const bool plain = tint == Color{255, 255, 255, 255};
  // Multipliers scaled so that 255 keeps a channel: (v * (m + 1)) >> 8.
  const std::uint32_t rMul = tint.r + 1u, gMul = tint.g + 1u, bMul = tint.b + 1u,
                      aMul = tint.a + 1u;
  for (int py = y0; py < y1; ++py) {
    // Offset so that picture columns index it directly. With a negative x it points left of the
    // row, and only columns from clipLeft on may be used.
    std::uint32_t* dst = row(target, y + py) + x;
    const std::uint32_t* src =
        &p.pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(p.width)];
    for (std::size_t i = p.rowRuns[static_cast<std::size_t>(py)];
         i < p.rowRuns[static_cast<std::size_t>(py) + 1]; ++i) {
      const PreparedPicture::Run& run = p.runs[i];
      const int from = std::max(run.start, clipLeft);
      const int to = std::min(run.start + run.length, clipRight);
      if (from >= to) continue;
      // Blending a pixel of alpha 255 would give the source pixel itself, so a plain copy has the
      // same result.
      if (plain && run.opaque) {
        std::memcpy(dst + from, src + from, static_cast<std::size_t>(to - from) * 4);
      } else if (plain) {
        for (int px = from; px < to; ++px) dst[px] = over(src[px], dst[px]);
      } else {
        for (int px = from; px < to; ++px) {
          const std::uint32_t c = src[px];
          // The colours are scaled by the tint's alpha as well as by their own multiplier, which
          // keeps the pixel premultiplied for over(). A tint alpha of 127 turns alpha 255 into 255
          // * 128 >> 8 = 127.
          const std::uint32_t a = ((c >> 24) * aMul) >> 8;
          const std::uint32_t r = ((((c >> 16) & 0xFF) * rMul) >> 8) * aMul >> 8;
          const std::uint32_t g = ((((c >> 8) & 0xFF) * gMul) >> 8) * aMul >> 8;
          const std::uint32_t b = (((c & 0xFF) * bMul) >> 8) * aMul >> 8;
          dst[px] = over((a << 24) | (r << 16) | (g << 8) | b, dst[px]);
        }
      }
    }
  }
}

void drawPicturePart(const PreparedPicture& p, SDL_Surface* target, int srcX, int srcY, int srcW,
                     int srcH, int x, int y, int w, int h, Color tint) {
  srcX = std::clamp(srcX, 0, p.width);
  srcY = std::clamp(srcY, 0, p.height);
  // Cuts the part to the picture so that the reads below stay inside its pixels. The target size
  // is left alone, so a part cut here is stretched to fill it.
  srcW = std::min(srcW, p.width - srcX);
  srcH = std::min(srcH, p.height - srcY);
  if (srcW <= 0 || srcH <= 0 || w <= 0 || h <= 0) return;
  const int y0 = std::max(0, -y), y1 = std::min(h, target->h - y);
  const int x0 = std::max(0, -x), x1 = std::min(w, target->w - x);
  if (y0 >= y1 || x0 >= x1) return;
  const bool plain = tint == Color{255, 255, 255, 255};
  const std::uint32_t aMul = tint.a + 1u;
  // A part drawn 1:1 copies its opaque runs; a stretched one (a pixel more or less, where a
  // tile boundary was rounded) takes each target pixel from the nearest picture column.
  const bool sameWidth = srcW == w;
  for (int py = y0; py < y1; ++py) {
    // Picks the source row under the centre of the target row. Stretching 10 rows to 11, target
    // row 10 gives 10.5 * 10 / 11 = 9.5, so row 9, the last.
    const int sy = srcY + (h == srcH ? py : static_cast<int>((py + 0.5) * srcH / h));
    std::uint32_t* dst = row(target, y + py) + x;
    const std::uint32_t* src =
        &p.pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(p.width)];
    for (std::size_t i = p.rowRuns[static_cast<std::size_t>(sy)];
         i < p.rowRuns[static_cast<std::size_t>(sy) + 1]; ++i) {
      const PreparedPicture::Run& run = p.runs[i];
      if (sameWidth) {
        // Moves the run into the part's coordinates, which equal the target columns when the
        // widths match, and cuts it to the visible ones.
        const int from = std::max(run.start - srcX, x0);
        const int to = std::min(run.start + run.length - srcX, x1);
        if (from >= to) continue;
        if (plain && run.opaque) {
          std::memcpy(dst + from, src + srcX + from, static_cast<std::size_t>(to - from) * 4);
          continue;
        }
        for (int px = from; px < to; ++px) {
          const std::uint32_t c = src[srcX + px];
          dst[px] = over(plain ? c : scaleAlpha(c, aMul), dst[px]);
        }
        continue;
      }
      // Target columns whose nearest picture column lies in this run.
      const int runFrom = run.start - srcX, runTo = run.start + run.length - srcX;
      if (runTo <= 0 || runFrom >= srcW) continue;
      // Finds the first target column whose centre falls in the run; the end uses the same
      // formula, so neighbouring runs neither overlap nor leave a gap. Drawing 10 columns as 11, a
      // run over 4 to 6 covers target columns 4 to 7.
      const int from = std::max(
          x0, static_cast<int>(
                  std::ceil((std::max(0, runFrom) * static_cast<double>(w)) / srcW - 0.5)));
      const int to = std::min(
          x1, static_cast<int>(
                  std::ceil((std::min(srcW, runTo) * static_cast<double>(w)) / srcW - 0.5)));
      for (int px = from; px < to; ++px) {
        // The clamp holds the column inside this run should the two roundings disagree at its
        // ends.
        const int sx = srcX + std::clamp(static_cast<int>((px + 0.5) * srcW / w),
                                         std::max(0, runFrom), std::min(srcW, runTo) - 1);
        const std::uint32_t c = src[sx];
        dst[px] = over(plain ? c : scaleAlpha(c, aMul), dst[px]);
      }
    }
  }
}

}  // namespace engine
