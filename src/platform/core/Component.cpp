/*
 * Each setter changes the component's own flag first and only then tells the scene of the object
 * it is attached to, so the scene reads the new value. Frame listing, logging and sequences all go
 * through that scene; with no object, flags still change but nothing is notified.
 */
#include "platform/core/Component.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneInternals.h"
#include "platform/core/SequenceScheduler.h"
#include "platform/data/Reflect.h"

namespace engine {

// Setting the value it already has returns early, so refreshEnabled runs only on a real change.
void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (object_) object_->scene().internals().refreshEnabled(*this);
}

void Component::setWantsFrames(bool on) {
  if (wantsFrames_ == on) return;
  wantsFrames_ = on;
  // Before its creation the flag alone decides whether it is listed; once destroyed, the sweep
  // drops it from any list it is still on.
  if (object_ && created_ && !destroyed_) object_->scene().internals().listForFrames(*this, on);
}

void Component::warnMissing(std::string_view field) const {
  for (const auto& f : missingWarned_)
    if (f == field) return;
  missingWarned_.emplace_back(field);
  if (object_ == nullptr) return;
  object_->scene().log().warning(std::string(typeName()) + " on '" + object_->name() + "': " +
                                 std::string(field) + " is not set; what needs it is skipped");
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

// With no type_ assigned, the registry is asked by dynamic type: typeid on the polymorphic *this
// names the derived class, not Component.
const TypeInfo& Component::type() const {
  if (type_) return *type_;
  return TypeRegistry::instance().forType(std::type_index(typeid(*this)), typeid(*this).name());
}

std::string_view Component::typeName() const {
  return type().name;
}

SequenceHandle Component::startSequence(Sequence sequence) {
  if (!object_) return {};
  return object_->scene().sequences().start(*this, std::move(sequence));
}

void Component::stopAllSequences() {
  if (object_) object_->scene().sequences().stopOwnedBy(*this);
}

}  // namespace engine
