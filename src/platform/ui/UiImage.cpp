/*
 * Describes a picture's colour, sprite and touch blocking for data binding.
 */
#include "platform/ui/UiImage.h"

namespace engine {

void UiImage::describe(TypeBuilder<UiImage>& t) {
  t.field("color", &UiImage::color).field("sprite", &UiImage::sprite);
  describeElement(t);
}

LIANA_COMPONENT(UiImage)

}  // namespace engine
