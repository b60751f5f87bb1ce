// The SDL drawing of a scene, off-screen (no display needed): flat shapes and PNG sprites where
// the camera puts them, sorting order and depth, mirroring, lines with tiled textures, particles,
// the vignette, the debug overlay and screenshots. Pictures are compared by the mean colour of
// regions, never pixel by pixel.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/Vignette.h"
#include "platform/sdl/SdlDebugOverlay.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlVideo.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;  // camera size 5: 18 pixels a world unit
constexpr Color kSky{49, 77, 121, 255};
constexpr Color kRed{220, 40, 40, 255};
constexpr Color kGreen{40, 170, 60, 255};
constexpr Color kBlue{40, 60, 230, 255};
constexpr Color kYellow{240, 220, 40, 255};

bool near(Color a, Color b, int tolerance = 24) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

int distance(Color a, Color b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

int brightness(Color c) {
  return c.r + c.g + c.b;
}

std::string show(Color c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Writes a PNG of `w` x `h` pixels coloured by column: `left` on the left half, `right` on the
// right half.
void writeTwoTonePng(const fs::path& path, int w, int h, Color left, Color right) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < h; ++y) {
    auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < w; ++x) {
      Color c = x < w / 2 ? left : right;
      std::uint8_t* p = row + x * 4;
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = 255;
    }
  }
  ASSERT_EQ(IMG_SavePNG(s, path.string().c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

class SdlRenderTest : public ::testing::TestWithParam<SdlRenderer::DrawPath> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    assets =
        fs::temp_directory_path() / ("liana_render_" + std::to_string(::getpid()) + "_" + name);
    fs::create_directories(assets / "sprites");
    std::string error;
    VideoOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.offscreen = true;
    video = SdlVideo::open(options, error);
    ASSERT_NE(video, nullptr) << error;
    renderer = std::make_unique<SdlRenderer>(*video, scene.log(), assets.string());
    ASSERT_EQ(renderer->drawPath(), SdlRenderer::DrawPath::Direct);
    renderer->setDrawPath(GetParam());
    scene.input().setScreenSize(kWidth, kHeight);
    scene.build([&] {
      SceneObject& cam = scene.createObject("Main Camera");
      cam.setTag("MainCamera");
      cam.setPosition({0.0f, 0.0f, -10.0f});
      camera = &cam.addComponent<Camera>();
      camera->backgroundColor = kSky;
    });
  }

  void TearDown() override {
    renderer.reset();
    video.reset();
    std::error_code ec;
    fs::remove_all(assets, ec);
  }

  SpriteRenderer& box(const std::string& name, Vec3 position, Vec2 size, Color color,
                      int order = 0) {
    SpriteRenderer* r = nullptr;
    scene.build([&] {
      SceneObject& o = scene.createObject(name);
      o.setPosition(position);
      r = &o.addComponent<SpriteRenderer>();
      r->size = size;
      r->color = color;
      r->sortingOrder = order;
    });
    return *r;
  }

  Image frame() {
    renderer->draw(scene);
    return video->capture();
  }

  // The mean colour of a box of pixels around a world point, `half` pixels each way.
  Color around(const Image& image, Vec2 world, int half = 4) {
    Vec2 px = camera->worldToScreenPoint({world.x, world.y, 0.0f});
    return image.average(static_cast<int>(px.x) - half, static_cast<int>(px.y) - half, 2 * half,
                         2 * half);
  }

  fs::path assets;
  Scene scene;
  Camera* camera = nullptr;
  std::unique_ptr<SdlVideo> video;
  std::unique_ptr<SdlRenderer> renderer;
};

TEST_P(SdlRenderTest, GroundAndCharacterShowWhereTheCameraPutsThem) {
  box("Ground", {0.0f, -4.0f, 0.0f}, {20.0f, 2.0f}, kGreen);
  SpriteRenderer& player = box("Player", {2.0f, -2.0f, 0.0f}, {1.0f, 2.0f}, kRed);
  player.drawShape = DrawShape::Capsule;
  player.outlineColor = {0, 0, 0, 255};

  Image image = frame();
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);
  // Ground: the bottom fifth of the picture across its whole width.
  Color ground = image.average(10, 5, kWidth - 20, 25);
  EXPECT_TRUE(near(ground, kGreen)) << show(ground);
  // The character: 2 units right of the centre, standing on the ground.
  Color body = around(image, {2.0f, -2.0f}, 5);
  EXPECT_TRUE(near(body, kRed)) << show(body);
  // The same height left of the centre is sky, and so is the top of the picture.
  Color left = around(image, {-3.0f, -2.0f}, 5);
  EXPECT_FALSE(near(left, kRed, 60)) << show(left);
  EXPECT_FALSE(near(left, kGreen, 60)) << show(left);
  Color top = image.average(10, kHeight - 20, kWidth - 20, 15);
  EXPECT_LT(std::abs(top.b - kSky.b), 50) << show(top);
  EXPECT_GT(top.b, top.r) << "a bluish sky: " << show(top);
  // The sky is a gradient: lighter toward the horizon.
  Color lowSky = image.average(10, 110, 40, 10);
  EXPECT_GT(brightness(lowSky), brightness(top)) << show(lowSky) << " vs " << show(top);

  // Moving the camera 3 units right moves the picture 54 pixels left.
  const int x = kWidth / 2 + 36, y = kHeight / 2 - 36;  // where the character was
  camera->object().setPosition({3.0f, 0.0f, -10.0f});
  image = frame();
  EXPECT_FALSE(near(image.average(x - 4, y - 4, 8, 8), kRed, 60));
  Color moved = image.average(x - 54 - 4, y - 4, 8, 8);
  EXPECT_TRUE(near(moved, kRed)) << show(moved);
}

TEST_P(SdlRenderTest, SortingOrderThenDepthDecidesWhatShowsInFront) {
  SpriteRenderer& a = box("A", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, kRed, 0);
  SpriteRenderer& b = box("B", {0.0f, 0.0f, 5.0f}, {2.0f, 2.0f}, kBlue, 1);

  struct Case {
    int orderA, orderB;
    float zA, zB;
    Color expected;
  };
  const Case cases[] = {
      {0, 1, 0.0f, 5.0f, kBlue},  // the higher order is in front, whatever the depth
      {1, 0, 5.0f, 0.0f, kRed},
      {0, 0, 0.0f, 5.0f, kRed},  // same order: the nearer (smaller z) is in front
      {0, 0, 5.0f, -1.0f, kBlue},
  };
  for (const Case& c : cases) {
    a.sortingOrder = c.orderA;
    b.sortingOrder = c.orderB;
    a.object().setPosition({0.0f, 0.0f, c.zA});
    b.object().setPosition({0.0f, 0.0f, c.zB});
    Color seen = around(frame(), {0.0f, 0.0f});
    EXPECT_TRUE(near(seen, c.expected)) << "orders " << c.orderA << "/" << c.orderB << " z " << c.zA
                                        << "/" << c.zB << ": " << show(seen);
  }

  // A switched-off renderer is not drawn.
  b.sortingOrder = 1;
  b.setEnabled(false);
  EXPECT_TRUE(near(around(frame(), {0.0f, 0.0f}), kRed));
}

TEST_P(SdlRenderTest, MirroredScaleAndFlipMirrorTheSprite) {
  writeTwoTonePng(assets / "sprites" / "arrow.png", 16, 8, kRed, kBlue);
  SpriteRenderer& s = box("Arrow", {0.0f, 0.0f, 0.0f}, {4.0f, 2.0f}, {255, 255, 255, 255});
  s.sprite.name = "arrow";

  struct Case {
    float scaleX;
    bool flipX;
    bool mirrored;
  };
  const Case cases[] = {{1.0f, false, false},
                        {-1.0f, false, true},
                        {1.0f, true, true},
                        {-1.0f, true, false},
                        {-2.0f, false, true}};
  for (const Case& c : cases) {
    s.object().setLocalScale({c.scaleX, 1.0f, 1.0f});
    s.flipX = c.flipX;
    Image image = frame();
    Color left = around(image, {-1.0f, 0.0f});
    Color right = around(image, {1.0f, 0.0f});
    Color expectLeft = c.mirrored ? kBlue : kRed, expectRight = c.mirrored ? kRed : kBlue;
    EXPECT_TRUE(near(left, expectLeft) && near(right, expectRight))
        << "scale " << c.scaleX << " flipX " << c.flipX << ": left " << show(left) << " right "
        << show(right);
  }
  EXPECT_EQ(renderer->stats().sprites, 1);

  // The tint multiplies the picture; a turned sprite still shows its colours around its middle.
  s.object().setLocalScale({1.0f, 1.0f, 1.0f});
  s.flipX = false;
  s.color = {255, 255, 0, 255};
  s.object().setRotation(180.0f);
  Image image = frame();
  EXPECT_TRUE(near(around(image, {1.0f, 0.0f}), {220, 40, 0, 255}))
      << show(around(image, {1.0f, 0.0f}));
  EXPECT_TRUE(near(around(image, {-1.0f, 0.0f}), {40, 60, 0, 255}))
      << show(around(image, {-1.0f, 0.0f}));

  // A see-through tint fades the opaque picture over what is behind it, for every alpha a fade
  // passes through.
  s.object().setRotation(0.0f);
  for (std::uint8_t alpha : {std::uint8_t{128}, std::uint8_t{64}}) {
    s.color = {255, 255, 255, alpha};
    image = frame();
    const Color sky = around(image, {7.5f, 0.0f});
    const Color left = around(image, {-1.0f, 0.0f});
    const float a = alpha / 255.0f;
    const Color expect =
        Color::fromFloat(kRed.rf() * a + sky.rf() * (1 - a), kRed.gf() * a + sky.gf() * (1 - a),
                         kRed.bf() * a + sky.bf() * (1 - a), 1.0f);
    EXPECT_TRUE(near(left, expect, 16))
        << int(alpha) << ": " << show(left) << " not " << show(expect);
  }
}

TEST_P(SdlRenderTest, AMissingSpriteIsOneWarningAndAFlatShape) {
  SpriteRenderer& s = box("Ghost", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, kYellow);
  s.sprite.name = "no_such_sprite";
  SpriteRenderer& sneaky = box("Sneaky", {3.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, kGreen);
  sneaky.sprite.name = "../../etc/passwd";
  Image image = frame();
  frame();
  EXPECT_TRUE(near(around(image, {0.0f, 0.0f}), kYellow));
  EXPECT_TRUE(near(around(image, {3.0f, 0.0f}), kGreen));
  int warnings = 0;
  for (const Log::Line& l : scene.log().lines())
    if (l.level == Log::Level::Warning && l.text.find("Sprite") == 0) ++warnings;
  EXPECT_EQ(warnings, 2) << "one warning per missing sprite, however often it is drawn";
  EXPECT_EQ(renderer->stats().shapes, 2);
}

void writeText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// An SVG sprite is rasterised at the size it is drawn at: a round drawing whose source is 2 x 2
// pixels stays a sharp disc 144 pixels across (a stretched 2 x 2 picture would fill its corners).
TEST_P(SdlRenderTest, AnSvgSpriteIsSharpAtItsDrawnSize) {
  writeText(assets / "sprites" / "disc.svg",
            "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 2 2' width='2' height='2'>"
            "<circle cx='1' cy='1' r='1' fill='#DC2828'/></svg>");
  SpriteRenderer& s = box("Disc", {0.0f, 0.0f, 0.0f}, {8.0f, 8.0f}, {255, 255, 255, 255});
  s.sprite.name = "disc";
  for (float scale : {1.0f, 1.25f}) {
    s.object().setLocalScale({scale, scale, 1.0f});
    Image image = frame();
    EXPECT_TRUE(near(around(image, {0.0f, 0.0f}), kRed)) << show(around(image, {0.0f, 0.0f}));
    EXPECT_TRUE(near(around(image, {3.5f * scale, 0.0f}, 2), kRed, 12)) << "scale " << scale;
    EXPECT_TRUE(near(around(image, {0.0f, -3.5f * scale}, 2), kRed, 12)) << "scale " << scale;
    for (Vec2 corner : {Vec2{3.4f, 3.4f}, Vec2{-3.4f, -3.4f}})
      EXPECT_TRUE(
          near(around(image, corner * scale, 2), around(image, {7.5f, corner.y * scale}, 2), 12))
          << "scale " << scale << ": the corners stay sky, "
          << show(around(image, corner * scale, 2));
    EXPECT_EQ(renderer->stats().sprites, 1);
  }
}

// SVG files that are not drawings, and a PNG that is not a picture: one warning each and the flat
// shape, and the file check of --validate names why.
TEST_P(SdlRenderTest, AnUnreadableSvgOrPngIsAWarningAndTheFlatShape) {
  const std::pair<const char*, const char*> files[] = {
      {"garbage.svg", "this is not xml <<<"},
      {"empty.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='0' height='0'></svg>"},
      {"sizeless.svg",
       "<svg xmlns='http://www.w3.org/2000/svg'><rect width='4' height='4'/></svg>"},
      {"broken.png", "\x89PNG not really"},
  };
  float x = -5.0f;
  for (const auto& [file, text] : files) {
    writeText(assets / "sprites" / file, text);
    SpriteRenderer& s = box(file, {x, 0.0f, 0.0f}, {2.0f, 2.0f}, kYellow);
    s.sprite.name = fs::path(file).stem().string();
    x += 4.0f;
    EXPECT_FALSE(SdlTextureCache::checkFile((assets / "sprites" / file).string()).empty()) << file;
  }
  Image image = frame();
  frame();
  for (float at : {-5.0f, -1.0f, 3.0f, 7.0f})
    EXPECT_TRUE(near(around(image, {at, 0.0f}), kYellow)) << at;
  int warnings = 0;
  for (const Log::Line& l : scene.log().lines())
    if (l.level == Log::Level::Warning && l.text.find("Sprite") == 0) ++warnings;
  EXPECT_EQ(warnings, 4);
  EXPECT_EQ(renderer->stats().shapes, 4);
  writeText(assets / "sprites" / "good.svg",
            "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 4 4' width='4' height='4'><rect "
            "width='4' "
            "height='4'/></svg>");
  EXPECT_EQ(SdlTextureCache::checkFile((assets / "sprites" / "good.svg").string()), "");
}

TEST_P(SdlRenderTest, ShapesOfEveryKindAndSizeCoverTheirBox) {
  // A circle 130 units (2,340 pixels) across, larger than any look is made: its left edge is at
  // x = 1.
  SpriteRenderer& big = box("Big", {66.0f, 0.0f, 0.0f}, {130.0f, 130.0f}, kBlue);
  big.drawShape = DrawShape::Circle;
  SpriteRenderer& pill = box("Pill", {-4.0f, 0.0f, 0.0f}, {1.0f, 3.0f}, kYellow);
  pill.drawShape = DrawShape::Capsule;
  SpriteRenderer& turned = box("Turned", {-1.5f, 2.5f, 0.0f}, {2.0f, 1.0f}, kRed);
  turned.object().setRotation(90.0f);  // now 1 wide and 2 tall
  Image image = frame();
  EXPECT_TRUE(near(around(image, {3.0f, 0.0f}), kBlue)) << show(around(image, {3.0f, 0.0f}));
  EXPECT_FALSE(near(around(image, {0.0f, 0.0f}), kBlue, 60));
  // The capsule's round ends: its middle is filled, the corners of its box are not.
  EXPECT_TRUE(near(around(image, {-4.0f, 1.2f}, 2), kYellow));
  EXPECT_FALSE(near(around(image, {-4.45f, 1.45f}, 1), kYellow, 60));
  // The turned rectangle stands upright.
  EXPECT_TRUE(near(around(image, {-1.5f, 3.3f}, 2), kRed));
  EXPECT_FALSE(near(around(image, {-2.3f, 2.5f}, 2), kRed, 60));
}

TEST_P(SdlRenderTest, ASpriteShowsItsTextureThroughTheMaterialsOffsetAndScale) {
  writeTwoTonePng(assets / "sprites" / "band.png", 16, 8, kRed, kBlue);
  SpriteRenderer& s = box("Band", {0.0f, 0.0f, 0.0f}, {4.0f, 2.0f}, {255, 255, 255, 255});
  s.sprite.name = "band";
  Material& m = s.material();
  struct Case {
    Vec2 offset, scale;
    Color quarters[4];  // left to right, at x = -1.5, -0.5, 0.5, 1.5
  };
  // Each frame after the first draws a look changed since the one before: the looks made for a
  // sprite are told apart by the offset and scale, never reused for another one.
  const Case cases[] = {
      {{0.0f, 0.0f}, {1.0f, 1.0f}, {kRed, kRed, kBlue, kBlue}},
      {{0.5f, 0.0f}, {1.0f, 1.0f}, {kBlue, kBlue, kRed, kRed}},
      {{0.0f, 0.0f}, {2.0f, 1.0f}, {kRed, kBlue, kRed, kBlue}},
      {{0.25f, 0.0f}, {1.0f, 1.0f}, {kRed, kBlue, kBlue, kRed}},
      {{-0.75f, 3.0f}, {1.0f, 1.0f}, {kRed, kBlue, kBlue, kRed}},
      {{0.0f, 0.0f}, {1.0f, 1.0f}, {kRed, kRed, kBlue, kBlue}},
  };
  for (const Case& c : cases) {
    m.textureOffset = c.offset;
    m.textureScale = c.scale;
    Image image = frame();
    for (int q = 0; q < 4; ++q) {
      Color seen = around(image, {-1.5f + q, 0.0f}, 2);
      EXPECT_TRUE(near(seen, c.quarters[q])) << "offset " << c.offset.x << " scale " << c.scale.x
                                             << " quarter " << q << ": " << show(seen);
    }
  }
}

// A scrolled or tiled upright sprite is drawn as pieces of one tile's look; the picture is the
// one the look made for the whole tiled sprite shows, give or take the rounding of a boundary,
// and scrolling it makes no new look.
TEST_P(SdlRenderTest, AScrolledSpriteDrawnInPiecesLooksLikeItsWholeTiledLook) {
  // 12 x 20 texels in a grid of 3 x 4 colours, the second row of cells see-through.
  {
    const Color grid[4][3] = {{kRed, kGreen, kBlue},
                              {kYellow, kRed, kGreen},
                              {kBlue, kYellow, kRed},
                              {kGreen, kBlue, kYellow}};
    SDL_Surface* png = SDL_CreateRGBSurfaceWithFormat(0, 12, 20, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(png, nullptr);
    for (int y = 0; y < 20; ++y) {
      auto* row = static_cast<std::uint8_t*>(png->pixels) + y * png->pitch;
      for (int x = 0; x < 12; ++x) {
        const Color c = grid[y / 5][x / 4];
        std::uint8_t* p = row + x * 4;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = y / 5 == 1 ? 128 : 255;
      }
    }
    ASSERT_EQ(IMG_SavePNG(png, (assets / "sprites" / "grid.png").string().c_str()), 0);
    SDL_FreeSurface(png);
  }
  box("Backing", {0.0f, 0.0f, 1.0f}, {8.0f, 8.0f}, {90, 90, 90, 255}, -1);
  SpriteRenderer& s = box("Fall", {0.0f, 0.0f, 0.0f}, {3.0f, 5.0f}, {255, 255, 255, 255});
  s.sprite.name = "grid";
  Material& m = s.material();
  struct Case {
    const char* what;
    Vec2 offset, scale;
    bool flipX = false, flipY = false;
    Color tint{255, 255, 255, 255};
    Vec2 at{0.0f, 0.0f};
  };
  const Case cases[] = {
      {"scrolled down", {0.0f, 0.3f}, {1.0f, 1.0f}},
      {"scrolled far back", {0.2f, -7.7f}, {1.0f, 2.0f}},
      {"three repeats", {0.0f, 0.55f}, {1.0f, 3.0f}},
      {"fractional repeats both ways", {0.4f, 0.1f}, {2.5f, 1.5f}},
      {"mirrored", {0.1f, 0.35f}, {1.0f, 2.0f}, true, true},
      {"tinted see-through", {0.0f, 0.8f}, {1.0f, 2.0f}, false, false, {200, 255, 160, 150}},
      {"past the top-left corner", {0.3f, 0.45f}, {2.0f, 2.0f}, false, false, {}, {-8.3f, 4.2f}},
      {"past the bottom-right corner", {0.0f, 0.7f}, {1.0f, 2.0f}, false, false, {}, {8.1f, -4.0f}},
  };
  for (const Case& c : cases) {
    s.object().setPosition({c.at.x, c.at.y, 0.0f});
    // The sprite's box and a 2 pixel margin, within the picture.
    const Vec2 corner = camera->worldToScreenPoint({c.at.x - 1.5f, c.at.y + 2.5f, 0.0f});
    const int boxLeft = static_cast<int>(corner.x) - 2;
    const int boxTop = kHeight - static_cast<int>(corner.y) - 2;
    const int left = std::max(1, boxLeft), top = std::max(1, boxTop);
    const int right = std::min(kWidth - 1, boxLeft + 54 + 4);
    const int bottom = std::min(kHeight - 1, boxTop + 90 + 4);
    const int w = right - left, h = bottom - top;
    ASSERT_GT(w * h, 500) << c.what;
    m.textureOffset = c.offset;
    m.textureScale = c.scale;
    s.flipX = c.flipX;
    s.flipY = c.flipY;
    s.color = c.tint;
    renderer->setTiledInPieces(false);
    const Image whole = frame();
    renderer->setTiledInPieces(true);
    const Image pieces = frame();
    // A pixel differs when nothing within one pixel of it in the other picture matches: where
    // the two ways round a boundary to neighbouring pixels, both pictures agree.
    auto matchesNearby = [&](int x, int y) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (distance(whole.at(x, y), pieces.at(x + dx, y + dy)) <= 60) return true;
      return false;
    };
    int differing = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (!matchesNearby(x, y)) ++differing;
    // Rows and columns where a cell edge blends differently stay under 3 percent; a bad piece
    // (scrolled the wrong way, a tile's wrong part) differs over a fifth or more.
    EXPECT_LE(differing, w * h * 3 / 100) << c.what << ": " << differing << " of " << w * h;
  }

  // Scrolling a whole height in 90 steps reuses the one tile look.
  s.object().setPosition({0.0f, 0.0f, 0.0f});
  m.textureOffset = {0.0f, 0.0f};
  m.textureScale = {1.0f, 2.0f};
  frame();
  const std::size_t looks = renderer->baked().count();
  for (int step = 1; step <= 90; ++step) {
    m.textureOffset = {0.0f, step / 90.0f};
    frame();
  }
  EXPECT_EQ(renderer->baked().count(), looks);
}

TEST_P(SdlRenderTest, ALineRepeatsItsTextureAsItsMaterialTiles) {
  writeTwoTonePng(assets / "sprites" / "vine.png", 16, 4, kRed, kGreen);
  Material vine;
  vine.name = "test vine";
  vine.texture.name = "vine";
  vine.textureScale = {2.0f, 1.0f};
  MaterialLibrary::global().add(vine);
  LineRenderer* line = nullptr;
  scene.build([&] {
    SceneObject& o = scene.createObject("Vine");
    line = &o.addComponent<LineRenderer>();
    line->positions = {{-4.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {4.0f, 1.0f, 0.0f}};
    line->startWidth = line->endWidth = 1.0f;
    line->setSharedMaterial(MaterialAsset{"test vine"});
  });
  Image image = frame();
  // Two copies of the texture along the line: red, green, red, green by quarters.
  const float quarters[] = {-3.5f, -1.5f, 0.5f, 2.5f};
  const Color expected[] = {kRed, kGreen, kRed, kGreen};
  for (int i = 0; i < 4; ++i) {
    Color seen = around(image, {quarters[i] + 0.5f, 1.0f}, 3);
    EXPECT_TRUE(near(seen, expected[i])) << "quarter " << i << ": " << show(seen);
  }
  // Off the line (and its width) is sky.
  EXPECT_FALSE(near(around(image, {0.0f, 2.5f}, 3), kRed, 60));

  // Without a texture the line is drawn in its colour.
  line->setSharedMaterial(MaterialAsset{});
  line->color = kYellow;
  image = frame();
  EXPECT_TRUE(near(around(image, {-2.0f, 1.0f}, 3), kYellow));
  EXPECT_EQ(renderer->stats().lines, 1);
}

TEST_P(SdlRenderTest, ATrailFollowsItsObjectAndFadesTowardItsTail) {
  TrailRenderer* trail = nullptr;
  scene.build([&] {
    SceneObject& o = scene.createObject("Comet");
    o.setPosition({-6.0f, 1.0f, 0.0f});
    trail = &o.addComponent<TrailRenderer>();
    trail->time = 1.0f;
    trail->startWidth = trail->endWidth = 1.0f;
    trail->color = kYellow;
  });
  // Half a second from x = -6 to x = 4: the oldest points are half their time old.
  for (int i = 1; i <= 30; ++i) {
    trail->object().setPosition({-6.0f + 10.0f * i / 30.0f, 1.0f, 0.0f});
    scene.advance(1);
  }
  Image image = frame();
  Color head = around(image, {3.5f, 1.0f}, 2), tail = around(image, {-5.0f, 1.0f}, 2);
  EXPECT_TRUE(near(head, kYellow, 40)) << show(head);
  EXPECT_LT(distance(head, kYellow), distance(tail, kYellow)) << "fainter toward the tail";
  EXPECT_LT(distance(tail, kYellow), distance(around(image, {-5.0f, 3.0f}, 2), kYellow))
      << "but still drawn";
  EXPECT_FALSE(near(around(image, {0.0f, 2.5f}, 2), kYellow, 80)) << "nothing off its path";
  EXPECT_EQ(renderer->stats().lines, 1);
}

TEST_P(SdlRenderTest, ParticlesAreDrawnWhereTheyAre) {
  ParticleEffect* effect = nullptr;
  scene.build([&] {
    SceneObject& o = scene.createObject("Dust");
    o.setPosition({-2.0f, 2.0f, 0.0f});
    effect = &o.addComponent<ParticleEffect>();
    effect->startSpeed = 0.0f;
    effect->emissionRate = 60.0f;
    effect->startSize = 1.0f;
    effect->startColor = kYellow;
  });
  scene.advance(10);
  ASSERT_FALSE(effect->particles().empty());
  Image image = frame();
  Color seen = around(image, {-2.0f, 2.0f}, 2);
  EXPECT_TRUE(near(seen, kYellow, 40)) << show(seen);
  EXPECT_EQ(renderer->stats().particles, static_cast<int>(effect->particles().size()));
  EXPECT_FALSE(near(around(image, {2.0f, 2.0f}, 2), kYellow, 60));
}

TEST_P(SdlRenderTest, TheVignetteDarkensFromTheEdgesInward) {
  Vignette* vignette = nullptr;
  scene.build([&] { vignette = &camera->object().addComponent<Vignette>(); });
  auto corner = [](const Image& i) { return brightness(i.average(0, 0, 12, 12)); };
  auto middle = [](const Image& i) {
    return brightness(i.average(kWidth / 2 - 6, kHeight / 2 - 6, 12, 12));
  };

  Image clear = frame();
  EXPECT_FALSE(renderer->stats().vignette);
  vignette->setIntensity(0.5f);
  Image half = frame();
  EXPECT_TRUE(renderer->stats().vignette);
  vignette->setIntensity(1.0f);
  Image full = frame();

  EXPECT_LT(corner(half), corner(clear) * 3 / 4) << "the corners darken";
  EXPECT_NEAR(middle(half), middle(clear), 12) << "the middle stays clear at half intensity";
  EXPECT_LT(corner(full), corner(half));
  EXPECT_LT(middle(full), middle(clear) / 2) << "at full intensity the whole picture is dark";

  vignette->setEnabled(false);
  EXPECT_EQ(corner(frame()), corner(clear)) << "switched off, no vignette";
}

TEST_P(SdlRenderTest, TheDebugOverlayShowsCollidersAndTriggersByTag) {
  scene.build([&] {
    SceneObject& zone = scene.createObject("Drown zone");
    zone.setTag("WaterDrown");
    zone.setPosition({-3.0f, 0.0f, 0.0f});
    BoxCollider& trigger = zone.addComponent<BoxCollider>();
    trigger.setSize({4.0f, 4.0f});
    trigger.setTrigger(true);
  });
  scene.advance(1);
  Image plain = frame();
  renderer->setDebugOverlay(true);
  Image overlaid = frame();
  // The zone's left edge (x = -5: pixel column 70) is outlined in the tag's colour.
  Color tag = SdlDebugOverlay::tagColor("WaterDrown");
  auto closestToTag = [&](const Image& image) {
    int best = 1 << 30;
    for (int x = 66; x <= 74; ++x) best = std::min(best, distance(image.at(x, 80), tag));
    return best;
  };
  EXPECT_LT(closestToTag(overlaid), 60);
  EXPECT_GT(closestToTag(plain), 150);
  // Inside the zone the tag colour tints the picture lightly; outside nothing changes.
  Color inside = around(overlaid, {-3.0f, -1.0f}, 3);
  EXPECT_LT(distance(inside, tag), distance(around(plain, {-3.0f, -1.0f}, 3), tag));
  EXPECT_EQ(around(overlaid, {3.0f, -1.0f}, 3), around(plain, {3.0f, -1.0f}, 3));
  // The frame time is written at the top left.
  EXPECT_NE(overlaid.average(4, kHeight - 24, 60, 20), plain.average(4, kHeight - 24, 60, 20));
  renderer->toggleDebugOverlay();
  EXPECT_EQ(frame().average(0, 0, kWidth, kHeight), plain.average(0, 0, kWidth, kHeight));
}

TEST_P(SdlRenderTest, AScreenshotIsAPngOfThePicture) {
  box("Ground", {0.0f, -4.0f, 0.0f}, {20.0f, 2.0f}, kGreen);
  renderer->draw(scene);
  Image image = video->capture();
  fs::path file = assets / "shot.png";
  std::string error;
  ASSERT_TRUE(video->saveScreenshot(file.string(), error)) << error;
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, kWidth);
  EXPECT_EQ(rgba->h, kHeight);
  for (auto [x, y] : {std::pair{5, 5}, std::pair{160, 170}, std::pair{300, 90}}) {
    const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    Color c = image.at(x, y);
    EXPECT_EQ((Color{p[0], p[1], p[2], p[3]}), (Color{c.r, c.g, c.b, 255})) << x << "," << y;
  }
  SDL_FreeSurface(rgba);

  EXPECT_FALSE(video->saveScreenshot((assets / "no_dir" / "shot.png").string(), error));
  EXPECT_NE(error.find("no_dir"), std::string::npos) << error;
}

TEST_P(SdlRenderTest, TheInterfaceHooksDrawInScreenPixels) {
  renderer->drawInterface = [](SdlRenderer& r) {
    r.fillRect({{10.0f, 10.0f}, {50.0f, 40.0f}}, kRed);  // origin bottom-left
    r.drawText("Pause", {200.0f, 150.0f}, 24, {255, 255, 255, 255}, TextAlign::Center);
  };
  Image image = frame();
  EXPECT_TRUE(near(image.average(20, 15, 20, 20), kRed));
  EXPECT_FALSE(near(image.average(20, 130, 20, 20), kRed, 60)) << "not at the top";
  Color text = image.average(170, 140, 60, 20);
  EXPECT_GT(brightness(text), brightness(kSky) + 30) << "white text around its anchor";
  EXPECT_GT(renderer->measureText("Pause", 24).x, 20.0f);
}

// Off-screen the picture is drawn directly; the other two paths are the window's (SDL's software
// renderer, a GPU renderer), drawn here by SDL's software renderer all the same.
INSTANTIATE_TEST_SUITE_P(EveryDrawPath, SdlRenderTest,
                         ::testing::Values(SdlRenderer::DrawPath::Direct,
                                           SdlRenderer::DrawPath::BakedTextures,
                                           SdlRenderer::DrawPath::ScaledTextures),
                         [](const ::testing::TestParamInfo<SdlRenderer::DrawPath>& info) {
                           switch (info.param) {
                             case SdlRenderer::DrawPath::Direct:
                               return "Direct";
                             case SdlRenderer::DrawPath::BakedTextures:
                               return "BakedTextures";
                             case SdlRenderer::DrawPath::ScaledTextures:
                               return "ScaledTextures";
                           }
                           return "Unknown";
                         });

}  // namespace
