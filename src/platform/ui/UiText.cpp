/*
 * Computes the label's line height on the screen and lists its fields for reflection.
 */
#include "platform/ui/UiText.h"

#include <algorithm>
#include <cmath>

namespace engine {

int UiText::screenFontSize() const {
  // Rounds to nearest: fontSize 25 at scale 0.5 gives 12.5, hence 13.
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * layoutScale())));
}

void UiText::describe(TypeBuilder<UiText>& t) {
  t.field("text", &UiText::text)
      .field("font", &UiText::font)
      .field("fontSize", &UiText::fontSize)
      .field("color", &UiText::color)
      .field("alignment", &UiText::alignment);
  describeElement(t);
}

LIANA_COMPONENT(UiText)

}  // namespace engine
