#include "platform/ui/UiText.h"

namespace engine {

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
