#pragma once

#include <string>

#include "platform/data/Reflect.h"
#include "platform/ui/UiElement.h"

namespace engine {

/// Where a text sits in its element's rectangle.
enum class UiTextAlign {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

/// A text label on the interface, drawn inside the element's rectangle. Unlike images it lets
/// touches through unless `blocksTouches` is set.
class UiText : public UiElement {
 public:
  UiText() { blocksTouches = false; }

  std::string text;
  /// The font by name; an empty name is the front end's default font.
  FontAsset font;
  /// Height of a line in pixels (of the canvas's layout: scaled with the screen).
  int fontSize = 24;
  Color color;
  UiTextAlign alignment = UiTextAlign::MiddleCenter;

  /// The line height on the screen: fontSize scaled by the canvas, at least 1 pixel.
  int screenFontSize() const;

  static void describe(TypeBuilder<UiText>& t);
};

}  // namespace engine

LIANA_ENUM_NAMES(engine::UiTextAlign, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2},
                 {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6},
                 {"LowerCenter", 7}, {"LowerRight", 8})
