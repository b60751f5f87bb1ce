// The game in a window on SDL's dummy video and audio drivers, run in this process through the
// app's real loop, with SDL events pushed into SDL's queue before chosen frames: the window going
// to the background, keys, and what a player sees come of them.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "app/Replay.h"
#include "app/app_run.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "player/PlayerState.h"

namespace app_test {
namespace {

using engine::Scene;

void push(SDL_Event e) {
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  push(e);
}

void key(Uint32 type, SDL_Scancode code) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  push(e);
}

void tapKey(std::map<std::int64_t, std::vector<std::function<void()>>>& at, std::int64_t frame,
            SDL_Scancode code) {
  at[frame].push_back([code] { key(SDL_KEYDOWN, code); });
  at[frame + 1].push_back([code] { key(SDL_KEYUP, code); });
}

/// A windowed run of the game on the dummy drivers: `at` pushes SDL events before the frames it
/// names, `look` sees the game before every frame.
struct WindowRun {
  app::RunOptions options;
  std::map<std::int64_t, std::vector<std::function<void()>>> at;
  std::function<void(Scene&, std::int64_t)> look;

  explicit WindowRun(std::string scene, std::int64_t frames) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    options.folders = {kSource + "/scenes"};
    options.assetDir = kSource + "/assets";
    options.startScene = std::move(scene);
    options.frames = frames;
    options.headless = false;
    options.fixedFrames = true;
    options.terminalLog = false;
    options.progress = false;
    options.initialPrefs = {{"Prefs_firstGame", 1}, {"Prefs_onceInitialIns", 1}};
  }

  app::RunResult run() {
    options.beforeFrame = [this](Scene& scene, std::int64_t frame) {
      if (auto it = at.find(frame); it != at.end())
        for (auto& f : it->second) f();
      if (look) look(scene, frame);
    };
    std::ostringstream err;
    app::RunResult r = app::runGame(options, err);
    EXPECT_EQ(r.status, 0) << err.str();
    return r;
  }
};

const engine::SceneObject* character(Scene& scene) {
  auto* state = scene.findObjectOfType<game::PlayerState>();
  return state ? &state->object() : nullptr;
}

// Hold Right, switch away, come back: the game paused when the window went to the background,
// stays paused however often it goes there again, and the held key was let go, so after the
// player resumes the character does not run on by itself.
TEST(Desktop, GoingToTheBackgroundPausesOnceAndLetsGoOfEverything) {
  TempDir dir;
  WindowRun w("Scene_2", 320);
  w.options.recordPath = dir / "rec.json";
  w.at[120].push_back([] { key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT); });
  w.at[160].push_back([] { window(SDL_WINDOWEVENT_FOCUS_LOST); });
  w.at[175].push_back([] { window(SDL_WINDOWEVENT_FOCUS_GAINED); });
  w.at[180].push_back([] { window(SDL_WINDOWEVENT_FOCUS_LOST); });
  w.at[190].push_back([] { window(SDL_WINDOWEVENT_MINIMIZED); });
  w.at[195].push_back([] { window(SDL_WINDOWEVENT_RESTORED); });
  tapKey(w.at, 200, SDL_SCANCODE_ESCAPE);  // the player resumes
  std::map<std::int64_t, float> scale, x;
  std::map<std::int64_t, bool> rightHeld;
  w.look = [&](Scene& scene, std::int64_t frame) {
    scale[frame] = scene.timeScale();
    rightHeld[frame] = scene.input().key(engine::Key::Right);
    if (const auto* o = character(scene)) x[frame] = o->position().x;
  };
  app::RunResult r = w.run();
  EXPECT_EQ(r.endScene, "Scene_2");

  EXPECT_EQ(scale[160], 1.0f);
  EXPECT_GT(x[160], x[120] + 0.5f) << "the character ran while Right was held";
  EXPECT_TRUE(rightHeld[160]);
  for (std::int64_t f : {162, 178, 182, 192, 199}) {
    EXPECT_EQ(scale[f], 0.0f) << "paused at frame " << f;
    EXPECT_FALSE(rightHeld[f]) << "Right let go at frame " << f;
  }
  EXPECT_EQ(scale[203], 1.0f) << "Escape resumed";
  // The character coasts to a halt from the speed it had when the game paused; held on, Right
  // would keep it running.
  EXPECT_NEAR(x[320], x[290], 0.02f) << "nothing steers after the resume";

  // The recording keeps what the game saw: it plays back headless to the same end.
  app::ReplayData rec;
  std::string error;
  ASSERT_TRUE(app::readReplay(dir / "rec.json", rec, error)) << error;
  int backgrounds = 0;
  for (const auto& [frame, events] : rec.events)
    for (const auto& e : events) backgrounds += e.type == engine::InputEvent::Type::Background;
  EXPECT_EQ(backgrounds, 3);
  app::RunOptions headless = w.options;
  headless.headless = true;
  headless.recordPath.clear();
  headless.beforeFrame = nullptr;
  headless.replay = &rec;
  std::ostringstream err;
  app::RunResult played = app::runGame(headless, err);
  EXPECT_EQ(played.status, 0) << err.str();
  EXPECT_EQ(played.stateHash, r.stateHash);
}

// In the window's menus the keys reach the buttons, and Space presses the focused one: it puts
// down no jump finger there that would take the focus away.
TEST(Desktop, TheMenusWorkFromTheKeyboardInAWindow) {
  WindowRun w("Scene_Main", 60);
  tapKey(w.at, 10, SDL_SCANCODE_DOWN);  // shows the focus on Continue
  tapKey(w.at, 20, SDL_SCANCODE_DOWN);  // Scenes
  tapKey(w.at, 30, SDL_SCANCODE_SPACE);
  int touches = 0;
  w.look = [&](Scene& scene, std::int64_t) { touches += scene.input().touchCount(); };
  app::RunResult r = w.run();
  EXPECT_EQ(r.endScene, "Scene_Menu");
  EXPECT_EQ(touches, 0);
}

void pad(Uint32 type, Uint8 button) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.which = 0;
  e.cbutton.button = button;
  push(e);
}

void stick(Sint16 x) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = 0;
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  e.caxis.value = x;
  push(e);
}

// The stick runs the character, A jumps, Start pauses and resumes; the recording holds the
// touches and keys the game saw, so it plays back headless to the same end.
TEST(Desktop, AControllerRunIsRecordedAsWhatTheGameSawAndPlaysBackHeadless) {
  TempDir dir;
  WindowRun w("Scene_2", 300);
  w.options.recordPath = dir / "rec.json";
  w.at[110].push_back([] { stick(30000); });
  w.at[150].push_back([] { pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A); });
  w.at[152].push_back([] { pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A); });
  w.at[200].push_back([] { stick(0); });
  w.at[220].push_back([] { pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START); });
  w.at[221].push_back([] { pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_START); });
  std::map<std::int64_t, float> x, y, scale;
  w.look = [&](Scene& scene, std::int64_t frame) {
    scale[frame] = scene.timeScale();
    if (const auto* o = character(scene)) {
      x[frame] = o->position().x;
      y[frame] = o->position().y;
    }
  };
  app::RunResult r = w.run();
  EXPECT_GT(x[200], x[110] + 1.0f) << "the stick ran the character";
  float top = y[150];
  for (std::int64_t f = 150; f < 200; ++f) top = std::max(top, y[f]);
  EXPECT_GT(top, y[150] + 0.5f) << "A jumped (the jump leaves the ground a few frames later)";
  EXPECT_EQ(scale[230], 0.0f) << "Start paused";

  app::ReplayData rec;
  std::string error;
  ASSERT_TRUE(app::readReplay(dir / "rec.json", rec, error)) << error;
  app::RunOptions headless = w.options;
  headless.headless = true;
  headless.recordPath.clear();
  headless.beforeFrame = nullptr;
  headless.replay = &rec;
  std::ostringstream err;
  app::RunResult played = app::runGame(headless, err);
  EXPECT_EQ(played.status, 0) << err.str();
  EXPECT_EQ(played.stateHash, r.stateHash);
}

}  // namespace
}  // namespace app_test
