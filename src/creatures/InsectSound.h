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

class InsectController;

/// An insect's chirps: from its first frame, one of two clips at a random pitch every 1 to 3 s.
/// A chirp that falls due while the insect sleeps is skipped, not postponed.
class InsectSound : public engine::Component {
 public:
  /// The insect whose sleep silences the chirps.
  engine::Ref<InsectController> insectController;
  /// The chirps; the first two are used.
  std::vector<engine::SoundClip> insectSound;

  void onStart() override;

  static void describe(engine::TypeBuilder<InsectSound>& t);

 private:
  engine::Sequence EnableSound();

  engine::Ref<engine::AudioSource> sound;
  int randSound = 0;
  float nextSound = 0.0f;
  float randomPitch = 1.0f;
};

}  // namespace game
