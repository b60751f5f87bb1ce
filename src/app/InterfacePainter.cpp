/*
 * Walks the scene's interface elements in the order uiDrawList returns them and turns each into
 * fills, images or text lines on the renderer. The concrete type picks the branch: images and
 * gauges draw a sprite or a plain rectangle, particles draw one rectangle per dot, and text goes
 * through paintText. Nothing is kept between calls, and later elements land on top of earlier
 * ones.
 */
#include "app/InterfacePainter.h"

#include "platform/core/Scene.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiFillImage.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiParticles.h"
#include "platform/ui/UiText.h"

namespace app {

using engine::Rect;
using engine::UiTextAlign;
using engine::Vec2;

namespace {

/// Text sits this far inside its rectangle when aligned to an edge.
constexpr float kTextInsetAtLayout = 4.0f;

// Relies on the alignment values being numbered row by row, three to a row: value 5 gives column 2
// and row 1, which is right and middle.
int column(UiTextAlign a) {
  return static_cast<int>(a) % 3;  // 0 left, 1 centre, 2 right
}
int row(UiTextAlign a) {
  return static_cast<int>(a) / 3;  // 0 upper, 1 middle, 2 lower
}

// Scales the colour channels only; alpha stays, so a pressed image is darker but no more
// see-through.
engine::Color pressed(engine::Color c) {
  const float k = engine::UiElement::kPressedShade;
  return engine::Color::fromFloat(c.rf() * k, c.gf() * k, c.bf() * k, c.af());
}

void paintText(const engine::UiText& text, engine::SdlRenderer& renderer) {
  if (text.text.empty()) return;
  Rect r = text.drawnRect();
  const int pixelSize = text.screenFontSize();
  float size = static_cast<float>(pixelSize);
  // The inset is in layout units, so it grows with the interface: at a layout scale of 1.5 it is 6
  // pixels.
  const float kTextInset = kTextInsetAtLayout * text.layoutScale();
  Vec2 anchor;
  engine::TextAlign align = engine::TextAlign::Left;
  switch (column(text.alignment)) {
    case 0:
      anchor.x = r.min.x + kTextInset;
      break;
    case 1:
      anchor.x = r.center().x;
      align = engine::TextAlign::Center;
      break;
    default:
      anchor.x = r.max.x - kTextInset;
      align = engine::TextAlign::Right;
      break;
  }
  switch (row(text.alignment)) {
    case 0:
      // The anchor's y is the middle of a line and y grows upward, so the first line sits half a
      // text height below the top edge.
      anchor.y = r.max.y - size * 0.5f;
      break;
    case 1:
      anchor.y = r.center().y;
      break;
    default:
      anchor.y = r.min.y + size * 0.5f;
      break;
  }
  // Several lines stack downward from the first.
  std::string_view rest = text.text;
  while (true) {
    auto nl = rest.find('\n');
    // On the last line nl is npos, and substr then takes all that is left.
    renderer.drawText(rest.substr(0, nl), anchor, pixelSize, text.color, align);
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
    // With size 20 and a top edge at 100, the first line is centred at 90 and the second at 66.
    anchor.y -= size * 1.2f;
  }
}

}  // namespace

void paintInterface(engine::Scene& scene, engine::SdlRenderer& renderer) {
  for (engine::UiElement* element : engine::uiDrawList(scene)) {
    // The first matching cast wins, and an element that matches none of them draws nothing.
    if (auto* image = dynamic_cast<engine::UiImage*>(element)) {
      // A pressed button's images darken and drop with it.
      const engine::Color color = image->shownPressed() ? pressed(image->color) : image->color;
      if (image->sprite.empty())
        renderer.fillRect(image->drawnRect(), color);
      else
        renderer.drawImage(image->drawnRect(), image->sprite.name, color);
    } else if (auto* gauge = dynamic_cast<engine::UiFillImage*>(element)) {
      // A gauge uses filledRect rather than its whole drawn rectangle, so its fill level shows in
      // the area painted.
      if (gauge->sprite.empty())
        renderer.fillRect(gauge->filledRect(), gauge->color);
      else
        renderer.drawImage(gauge->filledRect(), gauge->sprite.name, gauge->color);
    } else if (auto* sparkle = dynamic_cast<engine::UiParticles*>(element)) {
      for (const engine::UiParticles::Dot& dot : sparkle->dots())
        renderer.fillRect(dot.pixels, dot.color);
    } else if (auto* text = dynamic_cast<engine::UiText*>(element)) {
      paintText(*text, renderer);
    }
  }
}

}  // namespace app
