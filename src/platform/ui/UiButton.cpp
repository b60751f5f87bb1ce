#include "platform/ui/UiButton.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/data/OpCall.h"

namespace engine {

void UiButton::press(int fingerId) {
  if (std::find(fingers_.begin(), fingers_.end(), fingerId) == fingers_.end())
    fingers_.push_back(fingerId);
}

bool UiButton::release(int fingerId) {
  return std::erase(fingers_, fingerId) > 0;
}

void UiButton::click() {
  ++clickCount_;
  // A call may change the interface or destroy this very button; the list is walked on a copy
  // and the target is looked up again for each call.
  const std::vector<OpCall> calls = onClick;
  const std::string where = "Button \"" + object().name() + "\": ";
  for (const OpCall& call : calls) {
    if (call.empty()) continue;
    const bool targetGiven = target.ptrUnchecked() != nullptr;
    SceneObject* to = targetGiven ? target.get() : (isAlive() ? &object() : nullptr);
    if (!to) {
      scene().log().error(where + "the target of " + formatOpCall(call) + " is gone");
      continue;
    }
    std::string error;
    bool called = true;
    scene().guard(*this, [&] { called = invokeOpCall(call, *to, error); });
    if (!called) scene().log().error(where + error);
  }
}

void UiButton::describe(TypeBuilder<UiButton>& t) {
  t.field("interactable", &UiButton::interactable)
      .field("target", &UiButton::target)
      .field("onClick", &UiButton::onClick)
      .field("cancel", &UiButton::cancel);
  describeElement(t);
}

LIANA_COMPONENT(UiButton)

}  // namespace engine
