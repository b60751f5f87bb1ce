#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"
#include "platform/data/Reflect.h"

namespace engine {
class AudioSource;
class Camera;
class Vignette;
}  // namespace engine

namespace game {

class PlayerMovement;

/// The flow of one play scene or of the intro: at the scene's creation it records the scene as
/// the current one, applies the music switch and restores or resets the checkpoints, then fades
/// the picture in and hands the controls over (the intro instead runs its timer into scene 1).
/// It also ends the scene: completed (fade out, record, load the next scene) or failed (fade
/// out, reload this scene at its last checkpoint).
class SceneHandler : public engine::Component {
 public:
  /// The character's touch control, off during the fade-in.
  engine::Ref<PlayerMovement> playerMovement;
  /// The interface camera, off during every fade.
  engine::Ref<engine::Camera> uiCamera;
  /// The pause overlay, hidden during every fade so that a scene cannot be paused while it ends.
  engine::Ref<engine::SceneObject> pauseCanvas;
  /// This scene's number: "Scene_N" carries N; the intro 0.
  int sceneNum = 0;
  /// Switches made by the scene's normal content switches, shared by all of them.
  int contactOnSceneObjectState = 0;

  void onCreate() override;

  /// The scene was completed: fade out, record the completion, load the next scene.
  void SceneCompleted();
  /// The scene failed: fade out and reload it, restarting at its last checkpoint.
  void SceneFailed();

  /// How many times each ending was started on this handler (reports and tests).
  int sceneFailedCalls() const { return sceneFailedCalls_; }
  int sceneCompletedCalls() const { return sceneCompletedCalls_; }

  /// The scene that completing scene `name` (numbered `sceneNum`) leads to.
  static std::string nextSceneName(const std::string& name, int sceneNum);
  /// The stored key that records the completion of scene `sceneNum`.
  static std::string completedKey(int sceneNum);

  static void describe(engine::TypeBuilder<SceneHandler>& t);

 private:
  engine::Sequence GotToFirstScene();
  engine::Sequence StartVignetteForAllScenes();
  engine::Sequence SceneCompletedSequence();
  engine::Sequence SceneFailedSequence();

  void restoreOrResetCheckpoints();
  void showInterface(bool on);
  void setVignette(float intensity);
  void setVignetteOn(bool on);
  void startFadeOut();
  void endFadeIn();

  engine::Ref<engine::AudioSource> bgMusic;
  std::string currScene;
  float vignetteIntensity = 0.0f;
  engine::Ref<engine::Vignette> vignette;
  /// The running fade-in, which an ending stops (both step the one fade level).
  engine::SequenceHandle fadeIn_;
  int sceneFailedCalls_ = 0;
  int sceneCompletedCalls_ = 0;
};

}  // namespace game
