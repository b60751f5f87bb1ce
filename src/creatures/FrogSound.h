#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"
#include "platform/data/Reflect.h"

namespace engine {
class AudioSource;
}

namespace game {

class FrogController;

/// A frog's croaks: from its first frame, one of two clips at a random pitch every 1 to 4 s. A
/// croak that falls due while the frog sleeps is skipped. The croaks start on the component's
/// first frame only, so a frog switched off and on again croaks no more.
class FrogSound : public engine::Component {
 public:
  /// The frog whose sleep silences the croaks.
  engine::Ref<FrogController> frogMovement;
  /// The croaks; the first two are used.
  std::vector<engine::SoundClip> frogSound;

  void onStart() override;

  static void describe(engine::TypeBuilder<FrogSound>& t);

 private:
  engine::Sequence EnableSound();

  engine::Ref<engine::AudioSource> sound;
  int randSound = 0;
  float nextSound = 0.0f;
  float randomPitch = 1.0f;
};

}  // namespace game
