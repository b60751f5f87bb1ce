#include "app/RunReport.h"

#include <regex>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "player/PlayerState.h"

namespace app {

using engine::Json;

namespace {

/// The log lines that mark events the report lists.
constexpr std::string_view kRestoreLine = ">SET CHECKPOINTS<";
constexpr std::string_view kLoadFailedLine = "Cannot load scene ";

bool isCompletionKey(const std::string& key) {
  static const std::regex pattern("Prefs_scene_[0-9]+_Completed");
  return std::regex_match(key, pattern);
}

Json eventJson(const RunEvent& e) {
  Json j;
  j["scene"] = e.scene;
  j["frame"] = e.frame;
  j["time"] = e.time;
  if (!e.detail.empty()) j["key"] = e.detail;
  if (e.position) j["position"] = engine::vec3Json(*e.position);
  return j;
}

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
  return "info";
}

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

}  // namespace

class ReportSink : public engine::Log::Sink {
 public:
  explicit ReportSink(RunReport& report) : report_(report) {}
  void write(engine::Log::Level, std::string_view text) override {
    report_.logLine(std::string(text));
  }

 private:
  RunReport& report_;
};

void RunReport::attach(engine::Scene& scene) {
  scene_ = &scene;
  auto chained = scene.onSceneLoaded;
  scene.onSceneLoaded = [this, chained](const std::string& name) {
    loads_.push_back(now());
    loads_.back().scene = name;
    refreshCharacters();
    if (chained) chained(name);
  };
  scene.log().addSink(std::make_unique<ReportSink>(*this));
}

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
  for (auto* state : scene_->findObjectsOfType<game::PlayerState>())
    characters_.push_back({engine::Ref<game::PlayerState>(state), state->playerDeath});
}

void RunReport::observeFrame() {
  bool gone = false;
  for (auto& c : characters_) {
    game::PlayerState* state = c.state.get();
    if (!state) {
      gone = true;
      continue;
    }
    if (state->playerDeath && !c.dead) deaths_.push_back(now());
    c.dead = state->playerDeath;
  }
  // A character made after the load (or one destroyed) is picked up once a second.
  if (gone || (characters_.empty() && scene_->time().frameCount % 60 == 0)) {
    std::vector<Watched> before = std::move(characters_);
    refreshCharacters();
    for (auto& c : characters_)
      for (const auto& b : before)
        if (b.state == c.state) c.dead = b.dead;
  }
}

const engine::SceneObject* RunReport::character() const {
  for (const auto& c : characters_)
    if (const game::PlayerState* state = c.state.get()) return &state->object();
  return nullptr;
}

void RunReport::storeWritten(const std::string& key, int value) {
  if (!scene_ || value != 1 || !isCompletionKey(key)) return;
  for (const auto& c : completions_)
    if (c.detail == key) return;  // completed again: the first time counts
  completions_.push_back(now());
  completions_.back().detail = key;
}

void RunReport::logLine(const std::string& text) {
  if (!scene_) return;
  if (text.find(kRestoreLine) != std::string::npos) restores_.push_back(now());
  if (text.find(kLoadFailedLine) != std::string::npos) ++failedLoads_;
}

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
  if (scene_)
    for (const auto& line : scene_->log().lines())
      log.push_back(Json{{"level", levelName(line.level)}, {"text", line.text}});
  j["log"] = std::move(log);
  return j;
}

std::unique_ptr<engine::Store> makeObservedStore(std::unique_ptr<engine::Store> inner,
                                                 RunReport& report) {
  return std::make_unique<ObservedStore>(std::move(inner), report);
}

}  // namespace app
