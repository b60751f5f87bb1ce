/*
 * Gathers what happens in a run into lists of events and one ordered JSON trace. Some events are
 * pushed in: scene loads, log lines, animation states, trigger contacts, and the writes and sounds
 * seen by the store and audio wrappers. Deaths, fades and positions are polled by observeFrame(),
 * meant to run once per frame. Nearly all of it passes through traceEvent(), which stamps the
 * entry with frame and time. attach() has to come first, since observeFrame() uses the scene
 * unchecked and traceEvent() drops events without one. The hooks keep the report's address, so it
 * must neither move nor die while they can still fire.
 */
#include "app/RunReport.h"

#include <regex>

#include "platform/animation/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Vignette.h"
#include "player/PlayerState.h"

namespace app {

using engine::Json;

namespace {

/// The log lines that mark events the report lists.
constexpr std::string_view kRestoreLine = ">SET CHECKPOINTS<";
// Searched for as a substring, so the scene name or other text may follow it.
constexpr std::string_view kLoadFailedLine = "Cannot load scene ";

// regex_match needs the whole key to fit: "Prefs_scene_12_Completed" passes,
// "Prefs_scene_12_Completed2" does not. The static pattern is built once, on the first call.
bool isCompletionKey(const std::string& key) {
  static const std::regex pattern("Prefs_scene_[0-9]+_Completed");
  return std::regex_match(key, pattern);
}

// "key" and "position" appear only when the event has them, so a reader must treat both as
// optional.
Json eventJson(const RunEvent& e) {
  Json j;
  j["scene"] = e.scene;
  j["frame"] = e.frame;
  j["time"] = e.time;
  if (!e.detail.empty()) j["key"] = e.detail;
  if (e.position) j["position"] = engine::vec3Json(*e.position);
  return j;
}

// Starting from Json::array() makes an empty list come out as [] instead of null.
Json eventsJson(const std::vector<RunEvent>& events) {
  Json a = Json::array();
  for (const auto& e : events) a.push_back(eventJson(e));
  return a;
}

const char* levelName(engine::Log::Level level) {
  switch (level) {
    case engine::Log::Level::Info:
      return "info";
    case engine::Log::Level::Warning:
      return "warning";
    case engine::Log::Level::Error:
      return "error";
  }
  // Reached only by a value outside the three enumerators.
  return "info";
}

// Forwards to the store it owns and reports each setInt(), even one that leaves the value as it
// was. The inner store is written first, so it has already taken the call when the report hears of
// it. Reads, deleteAll() and flush() leave no trace.
class ObservedStore : public engine::Store {
 public:
  ObservedStore(std::unique_ptr<engine::Store> inner, RunReport& report)
      : inner_(std::move(inner)), report_(report) {}
  int getInt(std::string_view key, int fallback) const override {
    return inner_->getInt(key, fallback);
  }
  void setInt(std::string_view key, int value) override {
    inner_->setInt(key, value);
    report_.storeWritten(std::string(key), value);
  }
  bool hasKey(std::string_view key) const override { return inner_->hasKey(key); }
  void deleteAll() override { inner_->deleteAll(); }
  void flush() override { inner_->flush(); }
  std::map<std::string, int, std::less<>> snapshot() const override { return inner_->snapshot(); }
  std::string saveProblem() const override { return inner_->saveProblem(); }

 private:
  std::unique_ptr<engine::Store> inner_;
  RunReport& report_;
};

// Forwards to the back end it owns and reports sounds as they start. Stops, volume and pitch
// changes pass through untraced.
class ObservedAudio : public engine::Audio {
 public:
  ObservedAudio(std::unique_ptr<engine::Audio> inner, RunReport& report)
      : inner_(std::move(inner)), report_(report) {}
  Voice play(const engine::SoundClip& clip, float volume, float pitch, bool loop) override {
    Voice v = inner_->play(clip, volume, pitch, loop);
    // kNoVoice means no voice was started, so nothing is reported for it.
    if (v != kNoVoice) report_.soundPlayed(clip.name, false);
    return v;
  }
  void stop(Voice voice) override { inner_->stop(voice); }
  bool isPlaying(Voice voice) const override { return inner_->isPlaying(voice); }
  void setVolume(Voice voice, float volume) override { inner_->setVolume(voice, volume); }
  void setPitch(Voice voice, float pitch) override { inner_->setPitch(voice, pitch); }
  void playOneShot(const engine::SoundClip& clip, engine::Vec3 position, float volume) override {
    inner_->playOneShot(clip, position, volume);
    // The one-shot list inherited by this wrapper is separate from the inner one, so a new inner
    // entry is copied across. With 2 entries here and 3 inside after the call, the third is added;
    // if the inner list did not grow past this one, nothing is. The report is told in either case.
    if (inner_->oneShots().size() > oneShots_.size())
      oneShots_.push_back(inner_->oneShots().back());
    report_.soundPlayed(clip.name, true);
  }
  void update(double unscaledTime) override { inner_->update(unscaledTime); }
  void preload(const engine::SoundClip& clip) override { inner_->preload(clip); }

 private:
  std::unique_ptr<engine::Audio> inner_;
  RunReport& report_;
};

}  // namespace

/// Rides on the character's object and hands its trigger contacts to the report.
class TraceProbe : public engine::Component {
 public:
  // Null until refreshCharacters() sets it just after adding the component, hence the checks
  // below.
  RunReport* report = nullptr;
  void onTriggerBegin(engine::Collider& other) override {
    if (report) report->zoneContact(object(), other, true);
  }
  void onTriggerEnd(engine::Collider& other) override {
    if (report) report->zoneContact(object(), other, false);
  }
};

// Kept out of the unnamed namespace because RunReport names app::ReportSink as a friend, which is
// what lets it call the private logLine().
class ReportSink : public engine::Log::Sink {
 public:
  explicit ReportSink(RunReport& report) : report_(report) {}
  void write(engine::Log::Level level, std::string_view text) override {
    report_.logLine(level, std::string(text));
  }

 private:
  RunReport& report_;
};

// The handler already installed is copied into the new one and called last, so it still runs on
// every load.
void RunReport::attach(engine::Scene& scene) {
  scene_ = &scene;
  auto chained = scene.onSceneLoaded;
  scene.onSceneLoaded = [this, chained](const std::string& name) {
    loads_.push_back(now());
    // Replaces the active scene's name, filled in by now(), with the name passed to the callback.
    loads_.back().scene = name;
    traceEvent("load", {{"scene", name}});
    refreshCharacters();
    animators_.clear();
    // With the fades forgotten, a vignette that is on in the loaded scene counts as newly begun at
    // the next observeFrame(), and a fade cut off by the load gets no "end" entry.
    fades_.clear();
    watchAnimators();
    if (chained) chained(name);
  };
  scene.log().addSink(std::make_unique<ReportSink>(*this));
}

// Dereferences scene_ unchecked, so callers make sure that attach() has run. The position stays
// unset when no watched character is alive.
RunEvent RunReport::now() const {
  RunEvent e;
  e.scene = scene_->activeSceneName();
  e.frame = scene_->time().frameCount;
  e.time = scene_->time().time;
  if (const engine::SceneObject* o = character()) e.position = o->position();
  return e;
}

void RunReport::refreshCharacters() {
  characters_.clear();
  for (auto* state : scene_->findObjectsOfType<game::PlayerState>()) {
    // Seeding the flag with the current state keeps a character that is already dead when first
    // seen from being counted as a new death.
    characters_.push_back({engine::Ref<game::PlayerState>(state), state->playerDeath});
    engine::SceneObject& o = state->object();
    // Runs again on later refreshes, so the probe is added only where there is none; a second one
    // would trace every contact twice.
    if (!o.getComponent<TraceProbe>()) o.addComponent<TraceProbe>().report = this;
  }
}

// Builds one flat entry: the common keys first, then the caller's fields beside them. A one-shot
// gives, for example, {"frame": 120, "time": 2.0, "kind": "sound", "clip": "hop", "oneShot":
// true}.
void RunReport::traceEvent(const char* kind, Json fields) {
  if (!scene_) return;
  Json e;
  e["frame"] = scene_->time().frameCount;
  e["time"] = scene_->time().time;
  e["kind"] = kind;
  // A field called "frame", "time" or "kind" would overwrite the common one, so new callers must
  // avoid those names.
  for (auto& [k, v] : fields.items()) e[k] = std::move(v);
  trace_.push_back(std::move(e));
}

void RunReport::soundPlayed(const std::string& clip, bool oneShot) {
  traceEvent("sound", {{"clip", clip}, {"oneShot", oneShot}});
}

void RunReport::zoneContact(const engine::SceneObject& character, const engine::Collider& zone,
                            bool begun) {
  traceEvent(
      begun ? "zoneBegin" : "zoneEnd",
      {{"object", character.name()}, {"zone", zone.object().name()}, {"tag", zone.object().tag()}});
}

// Animators made after the load (instantiated templates) are picked up once a second after it.
void RunReport::watchAnimators() {
  // Destroyed animators resolve to null and are dropped first, so the search below compares live
  // ones only.
  std::erase_if(animators_, [](const auto& a) { return !a.get(); });
  for (engine::Animator* a : scene_->findObjectsOfType<engine::Animator>()) {
    bool known = false;
    for (const auto& w : animators_) known = known || w.get() == a;
    // Registering again would add a second listener and put each state into the trace twice.
    if (known) continue;
    animators_.emplace_back(a);
    // The listener keeps a Ref and resolves it on each call instead of relying on the raw pointer.
    engine::Ref<engine::Animator> ref(a);
    a->onStateEnter([this, ref](const std::string& state) {
      if (engine::Animator* an = ref.get())
        traceEvent("state", {{"object", an->object().name()}, {"state", state}});
    });
  }
}

// A fade is the vignette effect switched on (from black: a fade-in; from clear: a fade-out)
// until it is switched off again.
void RunReport::watchFades() {
  // New vignettes enter as off, so one that is already on is reported as begun by the loop below
  // in the same call.
  for (engine::Vignette* v : scene_->findObjectsOfType<engine::Vignette>()) {
    bool known = false;
    for (const auto& f : fades_) known = known || f.vignette.get() == v;
    if (!known) fades_.push_back({engine::Ref<engine::Vignette>(v), false});
  }
  for (auto& f : fades_) {
    engine::Vignette* v = f.vignette.get();
    // A destroyed vignette counts as off, so its fade still gets an "end" entry.
    const bool on = v && v->isActiveAndEnabled();
    if (on == f.on) continue;
    f.on = on;
    // The intensity is read in the frame the effect is first seen on: 1.0 gives "in", 0.0 gives
    // "out". Only this branch may use v, which can be null in the other.
    if (on)
      traceEvent("fade",
                 {{"phase", "begin"}, {"direction", v->intensity() >= 0.5f ? "in" : "out"}});
    else
      traceEvent("fade", {{"phase", "end"}});
  }
  // Done after the loop, because dropping a destroyed vignette earlier would lose its "end" entry.
  std::erase_if(fades_, [](const Fade& f) { return !f.vignette.get(); });
}

void RunReport::tracePositions() {
  if (const engine::SceneObject* o = character())
    traceEvent("position", {{"object", o->name()},
                            {"role", "character"},
                            {"position", engine::vec3Json(o->position())}});
  if (const engine::Camera* c = scene_->mainCamera())
    traceEvent("position", {{"object", c->object().name()},
                            {"role", "camera"},
                            {"position", engine::vec3Json(c->object().position())}});
}

void RunReport::finish() {
  if (scene_) tracePositions();
}

void RunReport::observeFrame() {
  bool gone = false;
  for (auto& c : characters_) {
    game::PlayerState* state = c.state.get();
    if (!state) {
      // Only noted here; the list is rebuilt after the loop, not changed while it is being walked.
      gone = true;
      continue;
    }
    // Counts the change, not the state: playerDeath read as false, true, true, false, true over
    // five frames gives two deaths.
    if (state->playerDeath && !c.dead) {
      deaths_.push_back(now());
      traceEvent("death", {{"object", state->object().name()},
                           {"position", engine::vec3Json(state->object().position())}});
    }
    // Copying false back as well is what lets a revived character's next death count.
    c.dead = state->playerDeath;
  }
  watchFades();
  const std::int64_t frame = scene_->time().frameCount;
  // Once a second counted from the latest load, so a scene's trace is the same wherever in a run
  // it is loaded.
  const std::int64_t sinceLoad = frame - (loads_.empty() ? 0 : loads_.back().frame);
  // After a load at frame 130 this runs at frames 190, 250 and so on.
  if (sinceLoad % 60 == 0) watchAnimators();
  // Counted on the run's own frame number, not from the load. The first test also prevents a
  // modulo by zero.
  if (positionsEvery_ > 0 && frame % positionsEvery_ == 0) tracePositions();
  // A character made after the load (or one destroyed) is picked up once a second.
  if (gone || (characters_.empty() && sinceLoad % 60 == 0)) {
    // refreshCharacters() clears the list, so the old entries are set aside and their flags put
    // back on the characters that are still there.
    std::vector<Watched> before = std::move(characters_);
    refreshCharacters();
    for (auto& c : characters_)
      for (const auto& b : before)
        if (b.state == c.state) c.dead = b.dead;
  }
}

// With several characters the first live one in the list stands for "the character" in events and
// positions.
const engine::SceneObject* RunReport::character() const {
  for (const auto& c : characters_)
    if (const game::PlayerState* state = c.state.get()) return &state->object();
  return nullptr;
}

void RunReport::storeWritten(const std::string& key, int value) {
  traceEvent("store", {{"key", key}, {"value", value}});
  // The scene is checked here because now() needs it. Writing 1 twice to "Prefs_scene_3_Completed"
  // leaves two "store" entries in the trace but one completion.
  if (!scene_ || value != 1 || !isCompletionKey(key)) return;
  for (const auto& c : completions_)
    if (c.detail == key) return;  // completed again: the first time counts
  completions_.push_back(now());
  completions_.back().detail = key;
}

// Every line is traced; the two marker searches are independent, so one line could count for both.
void RunReport::logLine(engine::Log::Level level, const std::string& text) {
  if (!scene_) return;
  traceEvent("log", {{"level", levelName(level)}, {"text", text}});
  if (text.find(kRestoreLine) != std::string::npos) restores_.push_back(now());
  if (text.find(kLoadFailedLine) != std::string::npos) ++failedLoads_;
}

// Without a scene the summary still has its usual keys, holding "", 0 and empty containers.
// "character" is left out when none is alive. The scene is read at the time of the call, so it
// must still exist.
Json RunReport::toJson(const std::string& outcome, const std::vector<std::string>& reasons) const {
  Json j;
  j["outcome"] = outcome;
  j["reasons"] = reasons;
  j["endScene"] = scene_ ? scene_->activeSceneName() : "";
  j["frames"] = scene_ ? scene_->time().frameCount : 0;
  j["time"] = scene_ ? scene_->time().time : 0.0;
  j["loads"] = eventsJson(loads_);
  j["failedLoads"] = failedLoads_;
  j["deaths"] = eventsJson(deaths_);
  j["checkpointRestores"] = eventsJson(restores_);
  j["completions"] = eventsJson(completions_);
  if (const engine::SceneObject* o = character()) {
    engine::Vec3 p = o->position();
    j["character"] = Json{{"name", o->name()}, {"position", engine::vec3Json(p)}};
  }
  Json prefs = Json::object();
  if (scene_)
    for (const auto& [k, v] : scene_->store().snapshot()) prefs[k] = v;
  j["prefs"] = std::move(prefs);
  Json log = Json::array();
  // Taken from the log's own lines, not from the "log" entries of the trace.
  if (scene_)
    for (const auto& line : scene_->log().lines())
      log.push_back(Json{{"level", levelName(line.level)}, {"text", line.text}});
  j["log"] = std::move(log);
  j["trace"] = trace_;
  return j;
}

// The wrapper takes ownership of `inner` but only refers to `report`, which must outlive it. The
// same holds for makeObservedAudio().
std::unique_ptr<engine::Store> makeObservedStore(std::unique_ptr<engine::Store> inner,
                                                 RunReport& report) {
  return std::make_unique<ObservedStore>(std::move(inner), report);
}

std::unique_ptr<engine::Audio> makeObservedAudio(std::unique_ptr<engine::Audio> inner,
                                                 RunReport& report) {
  return std::make_unique<ObservedAudio>(std::move(inner), report);
}

}  // namespace app
