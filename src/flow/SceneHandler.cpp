#include "flow/SceneHandler.h"

#include "flow/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Store.h"
#include "platform/render/Camera.h"
#include "platform/render/Vignette.h"
#include "player/PlayerMovement.h"

namespace game {

namespace {
const char* const kCurrentSceneKey = "Prefs_currentScene";
const char* const kMusicMutedKey = "Prefs_playBgMusic";
const char* const kComingFromIntroKey = "Prefs_isComingFromIntro";
const char* const kInitialHintShownKey = "Prefs_onceInitialIns";

const char* const kLogStartForAll = "<color=GREEN><size=12><b>START FOR ALL</b></size></color>";
const char* const kLogSetCheckpoints = "<color=cyan><size=12><b>SET CHECKPOINTS</b></size></color>";
const char* const kLogResetCheckpoints =
    "<color=orange><size=12><b>RESET CHECKPOINTS</b></size></color>";
const char* const kLogSceneFailed = "<color=red><size=12><b>SCENE FAILED</b></size></color>";

// The intro: the camera's closing move starts after 24 s, scene 1 follows 4 s later.
constexpr float kIntroLength = 24.0f;
constexpr float kIntroCameraMove = 4.0f;
constexpr float kFadeInHold = 0.5f;
constexpr float kFadeOutHold = 0.5f;
// One ramp step a frame: any wait shorter than a frame resumes in the next one.
constexpr float kRampWait = 0.001f;
// Steps on the single-precision level: fifty of them leave it just short of the end, so each
// ramp runs 51 steps.
constexpr float kRampStep = 0.02f;
}  // namespace

void SceneHandler::describe(engine::TypeBuilder<SceneHandler>& t) {
  t.field("playerMovement", &SceneHandler::playerMovement)
      .field("uiCamera", &SceneHandler::uiCamera)
      .field("pauseCanvas", &SceneHandler::pauseCanvas)
      .field("sceneNum", &SceneHandler::sceneNum)
      .field("contactOnSceneObjectState", &SceneHandler::contactOnSceneObjectState)
      .op("SceneCompleted", &SceneHandler::SceneCompleted)
      .op("SceneFailed", &SceneHandler::SceneFailed);
}

std::string SceneHandler::completedKey(int sceneNum) {
  return "Prefs_scene_" + std::to_string(sceneNum) + "_Completed";
}

std::string SceneHandler::nextSceneName(const std::string& name, int sceneNum) {
  // The last two scenes lead back to the intro; the rest count on by number.
  if (name == "Scene_9" || name == "Scene_10") return "Scene_0";
  return "Scene_" + std::to_string(sceneNum + 1);
}

// ---- scene creation ----

void SceneHandler::onCreate() {
  engine::Scene& s = scene();
  engine::Camera* camera = s.mainCamera();
  vignette = camera ? camera->getComponent<engine::Vignette>() : nullptr;
  if (!vignette)
    s.log().error("SceneHandler on '" + object().name() +
                  "': the main camera has no Vignette; the fades show nothing");
  bgMusic = getComponent<engine::AudioSource>();
  currScene = s.activeSceneName();

  s.store().setInt(kCurrentSceneKey, sceneNum);
  if (s.store().getInt(kMusicMutedKey) == 1 && bgMusic) {
    bgMusic->stop();
    // The source is switched on after this creation step; it must not start by itself then.
    bgMusic->playOnAwake = false;
  }
  if (sceneNum == 0) startSequence(GotToFirstScene());
  restoreOrResetCheckpoints();
  if (sceneNum != 0) fadeIn_ = startSequence(StartVignetteForAllScenes());
}

void SceneHandler::restoreOrResetCheckpoints() {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  gm->triggerCount = 0;
  if (gm->lostScene == currScene) {
    scene().log().info(kLogSetCheckpoints);
    gm->SetCheckPointState();
  } else {
    scene().log().info(kLogResetCheckpoints);
    gm->ResetCheckPoints();
  }
}

// ---- the interface and the vignette ----

void SceneHandler::showInterface(bool on) {
  if (uiCamera) uiCamera->setEnabled(on);
  if (pauseCanvas) pauseCanvas->setActive(on);
}

void SceneHandler::setVignette(float intensity) {
  if (vignette) vignette->setIntensity(intensity);
}

void SceneHandler::setVignetteOn(bool on) {
  if (vignette) vignette->setEnabled(on);
}

// ---- sequences ----

engine::Sequence SceneHandler::GotToFirstScene() {
  co_await engine::wait(kIntroLength);
  engine::Camera* camera = scene().mainCamera();
  engine::Animator* cameraAnim = camera ? camera->getComponent<engine::Animator>() : nullptr;
  if (cameraAnim) {
    cameraAnim->play("CamEnd");
  } else {
    scene().log().error("SceneHandler: the main camera has no Animator to play \"CamEnd\"");
  }
  co_await engine::wait(kIntroCameraMove);
  scene().store().setInt(kComingFromIntroKey, 1);
  scene().loadScene("Scene_1");
}

engine::Sequence SceneHandler::StartVignetteForAllScenes() {
  scene().log().info(kLogStartForAll);
  if (playerMovement) playerMovement->setEnabled(false);
  showInterface(false);
  vignetteIntensity = 1.0f;
  setVignette(1.0f);
  setVignetteOn(true);

  co_await engine::wait(kFadeInHold);
  while (vignetteIntensity > 0.0f) {
    setVignette(vignetteIntensity);
    co_await engine::wait(kRampWait);
    vignetteIntensity -= kRampStep;
  }
  setVignetteOn(false);

  engine::Store& store = scene().store();
  if (sceneNum == 1 && store.getInt(kComingFromIntroKey) == 1 &&
      store.getInt(kInitialHintShownKey) == 0) {
    // First arrival from the intro: the controls hint hands the controls over later.
    store.setInt(kComingFromIntroKey, 0);
    co_return;
  }
  showInterface(true);
  if (playerMovement) playerMovement->setEnabled(true);
}

void SceneHandler::startFadeOut() {
  showInterface(false);
  vignetteIntensity = 0.0f;
  setVignette(0.0f);
  setVignetteOn(true);
}

engine::Sequence SceneHandler::SceneCompletedSequence() {
  startFadeOut();
  while (vignetteIntensity < 1.0f) {
    setVignette(vignetteIntensity);
    co_await engine::wait(kRampWait);
    vignetteIntensity += kRampStep;
  }
  setVignette(1.0f);
  co_await engine::wait(kFadeOutHold);

  scene().store().setInt(completedKey(sceneNum), 1);
  scene().loadScene(nextSceneName(currScene, sceneNum));
}

engine::Sequence SceneHandler::SceneFailedSequence() {
  scene().log().info(kLogSceneFailed);
  startFadeOut();
  while (vignetteIntensity < 1.0f) {
    setVignette(vignetteIntensity);
    co_await engine::wait(kRampWait);
    vignetteIntensity += kRampStep;
  }
  setVignette(1.0f);
  co_await engine::wait(kFadeOutHold);

  if (GameManager* gm = GameManager::instance.get()) {
    gm->lostScene = currScene;
  } else {
    scene().log().warning("SceneHandler: no GameManager lives; '" + currScene +
                          "' reloads from its start");
  }
  scene().loadScene(currScene);
}

void SceneHandler::endFadeIn() {
  // Left running, the fade-in would take 0.02 off the level each frame while the fade-out adds
  // 0.02: the picture would stay half dark and the scene would never end. An ending during the
  // fade-in (a creature reaching the character before it can move) takes the level over.
  fadeIn_.stop();
}

void SceneHandler::SceneCompleted() {
  ++sceneCompletedCalls_;
  endFadeIn();
  startSequence(SceneCompletedSequence());
}

void SceneHandler::SceneFailed() {
  ++sceneFailedCalls_;
  endFadeIn();
  startSequence(SceneFailedSequence());
}

LIANA_COMPONENT(SceneHandler)

}  // namespace game
