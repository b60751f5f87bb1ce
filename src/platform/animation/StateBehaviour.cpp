/*
 * Resolves behaviour types and their fields by linear scan over exact names, giving null when
 * nothing matches.
 */
#include "platform/animation/StateBehaviour.h"

namespace engine {

const StateBehaviourField* StateBehaviourType::field(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

StateBehaviourRegistry& StateBehaviourRegistry::instance() {
  // Built on the first call, so registrations made by static initialisers in different source
  // files can run in whatever order.
  static StateBehaviourRegistry registry;
  return registry;
}

const StateBehaviourType* StateBehaviourRegistry::find(std::string_view name) const {
  for (const auto& t : types_)
    if (t->name == name) return t.get();
  return nullptr;
}

const StateBehaviourType& StateBehaviourRegistry::add(std::unique_ptr<StateBehaviourType> type) {
  // Instances keep a pointer to their type, so a type once added stays.
  for (auto& t : types_)
    if (t->name == type->name) return *t;
  types_.push_back(std::move(type));
  return *types_.back();
}

}  // namespace engine
