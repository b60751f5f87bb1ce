#pragma once

// Behaviours attached to states of an animation controller. A controller file may list, per
// state, behaviours by type name with their field values:
//
//   { "name": "Walk", "behaviours": [{ "type": "InsectAnimBehavior", "sound": "insect_walk",
//                                      "isRunning": false }] }
//
// Each behaviour is created once when the controller is read and called every time an Animator
// enters its state. Controllers are shared read-only data, so a behaviour keeps no per-object
// state: what it needs of the animated object it looks up on each call. Gameplay code defines
// behaviour types and registers them by name, the same way as components:
//
//   class StepSound : public engine::StateBehaviour {
//    public:
//     engine::SoundClip sound;
//     void onStateEnter(engine::Animator& animator) const override;
//     static void describe(engine::StateBehaviourBuilder<StepSound>& t) {
//       t.field("sound", &StepSound::sound);
//     }
//   };
//   LIANA_STATE_BEHAVIOUR(StepSound)   // in StepSound.cpp

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Reflect.h"

namespace engine {

class Animator;

class StateBehaviour {
 public:
  virtual ~StateBehaviour() = default;
  /// Called when `animator` enters a state this behaviour is attached to (the start state
  /// included, on the Animator's first frame).
  virtual void onStateEnter(Animator& animator) const = 0;
};

/// One field of a behaviour type: its name, value type and place in an instance.
struct StateBehaviourField {
  std::string name;
  const ValueType* type = nullptr;
  bool required = false;
  std::function<void*(StateBehaviour&)> address;
};

/// The description of one behaviour type.
struct StateBehaviourType {
  std::string name;
  std::function<std::unique_ptr<StateBehaviour>()> create;
  std::vector<StateBehaviourField> fields;
  const StateBehaviourField* field(std::string_view n) const;
};

/// A behaviour instance attached to a state, with the type it was read as (for the dump).
struct AttachedStateBehaviour {
  const StateBehaviourType* type = nullptr;
  std::shared_ptr<StateBehaviour> behaviour;
};

class StateBehaviourRegistry {
 public:
  static StateBehaviourRegistry& instance();
  const StateBehaviourType* find(std::string_view name) const;
  const std::vector<std::unique_ptr<StateBehaviourType>>& all() const { return types_; }
  /// Adds a type; a name given again keeps the type added first.
  const StateBehaviourType& add(std::unique_ptr<StateBehaviourType> type);

  template <class T>
  const StateBehaviourType& registerType(std::string_view name);

 private:
  std::vector<std::unique_ptr<StateBehaviourType>> types_;
};

template <class T>
class StateBehaviourBuilder {
 public:
  explicit StateBehaviourBuilder(StateBehaviourType& type) : type_(type) {}
  /// A field of the behaviour; `required` fields must be given in the controller file.
  template <class V>
  StateBehaviourBuilder& field(std::string_view name, V T::*member, bool required = false) {
    StateBehaviourField f;
    f.name = std::string(name);
    f.type = &valueTypeOf<V>();
    f.required = required;
    f.address = [member](StateBehaviour& b) -> void* { return &(static_cast<T&>(b).*member); };
    type_.fields.push_back(std::move(f));
    return *this;
  }

 private:
  StateBehaviourType& type_;
};

template <class T>
const StateBehaviourType& StateBehaviourRegistry::registerType(std::string_view name) {
  auto type = std::make_unique<StateBehaviourType>();
  type->name = std::string(name);
  type->create = [] { return std::make_unique<T>(); };
  StateBehaviourBuilder<T> builder(*type);
  T::describe(builder);
  return add(std::move(type));
}

/// Registers a state behaviour type under its class name, from its source file.
#define LIANA_STATE_BEHAVIOUR(Type)                                             \
  namespace {                                                                   \
  [[maybe_unused]] const ::engine::StateBehaviourType& liana_behaviour_##Type = \
      ::engine::StateBehaviourRegistry::instance().registerType<Type>(#Type);   \
  }

}  // namespace engine
