/*
 * Browses, edits, saves and reloads a running scene. A change that passes is recorded in edits_ as
 * one SceneEdit per property, holding the value read back from the object. The save methods filter
 * that list through write(), which patches the file and refuses when its contents differ from what
 * origins_ noted. Setters are judged by the scene's log: an editing method counts the error lines
 * before a change, and a higher count afterwards means refusal. A successful reload() empties the
 * edit list.
 */
#include "platform/inspect/Inspector.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <typeindex>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/DurableFile.h"
#include "platform/data/JsonFile.h"
#include "platform/data/SceneDump.h"
#include "platform/data/SceneFile.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

bool holds(std::string_view name, std::string_view search) {
  // The cast matters because std::tolower is undefined for negative values, which a plain char can
  // hold for non-ASCII bytes.
  auto lower = [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  auto it = std::search(name.begin(), name.end(), search.begin(), search.end(),
                        [&](char a, char b) { return lower(a) == lower(b); });
  // With both strings empty, std::search returns an iterator equal to end(), so the empty search
  // needs its own test.
  return it != name.end() || search.empty();
}

/// Appends `o` and its descendants; with a search, only matches and their ancestors. Returns
/// whether anything was appended.
bool listObject(SceneObject& o, int depth, std::string_view search,
                std::vector<Inspector::Row>& rows) {
  // The row goes in before its children so that parents precede them; this index lets it be taken
  // out again when neither it nor anything below matches.
  std::size_t at = rows.size();
  bool match = !search.empty() && holds(o.name(), search);
  rows.push_back({&o, depth, match});
  bool below = false;
  // The recursive call stands left of || on purpose: the other way round, the first child with a
  // match would stop its later siblings from being listed.
  for (SceneObject* child : o.children())
    if (child->isAlive()) below = listObject(*child, depth + 1, search, rows) || below;
  if (search.empty() || match || below) return true;
  rows.resize(at);
  return false;
}

/// A copy of a value as edited.
std::shared_ptr<const ValueBox> copyOf(const ValueType& type, const void* value) {
  auto box = std::make_shared<ValueBox>(type);
  type.copy(box->get(), value);
  return box;
}

// The empty component reference marks the property as the object's own, unlike the edits of
// setField() and setEnabled().
template <class V>
SceneEdit objectEdit(SceneObject& o, const char* property, const V& value) {
  return {Ref<SceneObject>(o), {}, property, copyOf(valueTypeOf<V>(), &value), &valueTypeOf<V>()};
}

bool isDescendantOrSelf(const SceneObject& o, const SceneObject& root) {
  return &o == &root || o.isDescendantOf(root);
}

}  // namespace

Inspector::Inspector(Scene& scene, SceneFile& files, std::string assetDir)
    : scene_(scene), files_(files), assetDir_(std::move(assetDir)) {
  // files_ keeps the address of origins_, so it must outlive this inspector, whose destructor
  // still calls it.
  files_.setOrigins(&origins_);
}

Inspector::~Inspector() {
  // Unhooks only its own record; another inspector may have registered its origins since.
  if (files_.origins() == &origins_) files_.setOrigins(nullptr);
}

// ---- the tree ----

std::vector<Inspector::Row> Inspector::tree(std::string_view search) const {
  std::vector<Row> rows;
  for (SceneObject* root : scene_.roots()) listObject(*root, 0, search, rows);
  return rows;
}

void Inspector::select(SceneObject* object) {
  selected_.reset(object);
}

SceneObject* Inspector::pick(Vec2 screen) {
  Camera* camera = scene_.mainCamera();
  if (!camera) return nullptr;
  Vec3 w = camera->screenToWorldPoint(screen);
  Vec2 world{w.x, w.y};
  SceneObject* best = nullptr;
  float bestArea = 0.0f;
  scene_.forEachComponent([&](Component& c) {
    auto* r = dynamic_cast<Renderer*>(&c);
    if (!r || !r->enabled() || !c.object().activeInHierarchy()) return;
    Rect b = r->bounds();
    if (!b.contains(world)) return;
    float area = b.size().x * b.size().y;
    // The smallest area wins, so a 1 by 1 picture (area 1) is picked over a 20 by 10 backdrop
    // (area 200) around it. On equal areas the first one visited stays.
    if (!best || area < bestArea) {
      best = &c.object();
      bestArea = area;
    }
  });
  // Colliders are asked only when no drawn bounds hold the point, which makes objects without a
  // picture selectable.
  if (!best)
    if (Collider* hit = scene_.physics().overlapPoint(world)) best = &hit->object();
  if (best) select(best);
  return best;
}

// ---- editing ----

std::size_t Inspector::errorCount() const {
  // The count doubles as a mark: taken before a change, it is also the index of the first error
  // logged after it, which lastErrorLine() relies on.
  std::size_t n = 0;
  for (const auto& line : scene_.log().lines())
    if (line.level == Log::Level::Error) ++n;
  return n;
}

std::string Inspector::lastErrorLine(std::size_t from) const {
  std::size_t n = 0;
  std::string last;
  // n advances on error lines only. With from = 2 and four errors, those at index 2 and 3 qualify
  // and the text of the last one is returned; with no new error the result is empty.
  for (const auto& line : scene_.log().lines())
    if (line.level == Log::Level::Error && n++ >= from) last = line.text;
  return last;
}

void Inspector::noteEdit(SceneEdit edit) {
  for (SceneEdit& e : edits_)
    if (e.sameProperty(edit)) {
      // Overwriting in place keeps one edit per property with its latest value, so dragging an
      // object adds no entry per frame.
      e = std::move(edit);
      return;
    }
  edits_.push_back(std::move(edit));
}

// errorsBefore must be counted before the change was made; otherwise a refusal would go unnoticed
// and be recorded as an edit.
Inspector::Result Inspector::finishEdit(const SceneEdit& edit, std::size_t errorsBefore) {
  if (errorCount() > errorsBefore) return {false, lastErrorLine(errorsBefore)};
  noteEdit(edit);
  return {true, ""};
}

// Checks that need only the value run first, before the component is touched. The component's
// rules read the component itself, so they can run only after the write, and a failure there is
// rolled back.
Inspector::Result Inspector::setField(Component& c, const FieldInfo& field, const void* value) {
  const std::size_t before = errorCount();
  FieldProblem problem;
  if (!checkFieldValue(field, value, problem)) {
    refuseFieldValue(c, field.name + problem.at, problem.message);
    return {false, lastErrorLine(before)};
  }
  // Types without an isEmpty function skip this check.
  if (field.required && field.type->isEmpty && field.type->isEmpty(value)) {
    refuseFieldValue(c, field.name,
                     "expected a reference (the component needs one), found nothing");
    return {false, lastErrorLine(before)};
  }
  // Copied before the write, since the rollback below has no other source for the previous value.
  ValueBox old(*field.type);
  field.type->copy(old.get(), field.ptr(c));
  // The rollback uses this too, so a field with a setter gets its old value back through the
  // setter and whatever that updates follows.
  auto writeValue = [&](const void* v) {
    if (field.set)
      field.set(c, v);
    else
      field.type->copy(field.ptr(c), v);
  };
  writeValue(value);
  // An error line logged during the write counts as the setter's refusal.
  if (errorCount() > before) return {false, lastErrorLine(before)};
  for (const ComponentRule& rule : c.type().rules) {
    std::string message = rule.check(c);
    if (message.empty()) continue;
    writeValue(old.get());
    refuseFieldValue(c, rule.field, message);
    return {false, lastErrorLine(before)};
  }
  // The value is read back from the field, so if the setter adjusted it, the adjusted value is
  // what gets saved.
  return finishEdit({Ref<SceneObject>(c.object()), Ref<Component>(c), field.name,
                     copyOf(*field.type, field.ptr(c)), field.type},
                    before);
}

Inspector::Result Inspector::setEnabled(Component& c, bool enabled) {
  const std::size_t before = errorCount();
  c.setEnabled(enabled);
  const bool now = c.enabled();
  return finishEdit({Ref<SceneObject>(c.object()), Ref<Component>(c), "enabled",
                     copyOf(valueTypeOf<bool>(), &now), &valueTypeOf<bool>()},
                    before);
}

Inspector::Result Inspector::setPosition(SceneObject& o, Vec3 local) {
  const std::size_t before = errorCount();
  o.setLocalPosition(local);
  // Records the position read back after the setter; rotation and scale work the same way.
  return finishEdit(objectEdit(o, "position", o.localPosition()), before);
}

Inspector::Result Inspector::setRotation(SceneObject& o, float degrees) {
  const std::size_t before = errorCount();
  o.setLocalRotation(degrees);
  return finishEdit(objectEdit(o, "rotation", o.localRotation()), before);
}

Inspector::Result Inspector::setScale(SceneObject& o, Vec3 scale) {
  const std::size_t before = errorCount();
  o.setLocalScale(scale);
  return finishEdit(objectEdit(o, "scale", o.localScale()), before);
}

Inspector::Result Inspector::setActive(SceneObject& o, bool active) {
  const std::size_t before = errorCount();
  o.setActive(active);
  // activeSelf() is the object's own flag. The hierarchy's state would record false for an active
  // object under an inactive parent.
  return finishEdit(objectEdit(o, "active", o.activeSelf()), before);
}

std::vector<SceneObject*> Inspector::referenceCandidates(const FieldInfo& field) const {
  const ValueType* type = field.type;
  // For an array field the candidates are those of a single element.
  if (type->kind == ValueKind::Array) type = type->element;
  std::vector<SceneObject*> out;
  for (const Row& row : tree()) {
    if (type->kind == ValueKind::ObjectRef ||
        (type->kind == ValueKind::ComponentRef && type->findOn(*row.object)))
      out.push_back(row.object);
  }
  return out;
}

// ---- time ----

void Inspector::setTimeScale(float scale) {
  // A scale of 0 becomes 0.05 and 10 becomes 4, so only pausing stops time.
  timeScale_ = std::clamp(scale, kMinTimeScale, kMaxTimeScale);
}

// Call it once per frame, because a pending step is used up by the call. Running at scale 0.5, a
// dt of 0.02 gives 0.01; a step returns fixedDt without the scale.
float Inspector::frameDelta(float dt, float fixedDt) {
  if (!paused_) return dt * timeScale_;
  if (!stepPending_) return 0.0f;
  stepPending_ = false;
  return fixedDt;
}

// ---- saving ----

std::string Inspector::sceneFile() const {
  if (!sceneFile_.empty()) return sceneFile_;
  return files_.sceneFile(scene_.activeSceneName());
}

// Reads the file afresh, checks it, applies the edits that `which` chooses and writes the result
// to `to`, or back to `file` when `to` is empty. Removing saved edits from edits_ is left to the
// callers.
Inspector::SaveResult Inspector::write(const std::string& file, const std::string& to,
                                       const std::function<bool(const SceneEdit&)>& which) {
  SaveResult result;
  if (file.empty()) {
    result.message = "the scene '" + scene_.activeSceneName() + "' comes from no file";
    return result;
  }
  Json doc;
  std::string text, error;
  if (readDataFile(file, kMaxDataFileBytes, text, error) != DataFileStatus::Read ||
      !parseJsonText(text, file, doc, error)) {
    result.message = "not saved: " + error;
    return result;
  }
  // Compares the parsed document, not the raw text, so a change of whitespace alone does not block
  // a save. It must come before the writer modifies doc.
  if (!origins_.sameAsNoted(file, doc.dump())) {
    result.message = changedOnDisk(file);
    return result;
  }
  std::vector<SceneEdit> chosen;
  // The reference is tested first because the filters dereference e.object, which is null once the
  // object is gone.
  for (const SceneEdit& e : edits_)
    if (e.object && which(e)) chosen.push_back(e);
  SceneWriter writer(files_, origins_, scene_.settings());
  result.written = writer.apply(doc, file, chosen, result.problems);
  const std::string target = to.empty() ? file : to;
  // Only a save in place can be skipped; a copy is written even without changes.
  if (result.written == 0 && to.empty()) {
    result.ok = true;
    result.message = "nothing to save in " + file;
    return result;
  }
  if (!writeFileDurably(target, documentText(doc, text), error)) {
    result.message = "not saved: " + error;
    return result;
  }
  // Tells the watcher about this write, so that pollFiles() does not take it for an outside change
  // and reload.
  watcher_.acknowledge(target);
  // Without the new note, the next save would see this one as a change on disk and refuse. A copy
  // leaves `file` as it was, so its note still holds.
  if (to.empty()) origins_.noteFile(file, doc.dump());
  result.ok = true;
  result.message = "saved " + std::to_string(result.written) + " change" +
                   (result.written == 1 ? "" : "s") + " to " + target;
  return result;
}

std::string Inspector::changedOnDisk(const std::string& file) const {
  // Its entries may have moved: edits written by their paths could land on other objects.
  return "not saved: " + file +
         " changed on disk since the scene was loaded; reload it, then edit again";
}

bool Inspector::unchangedOnDisk(const std::string& file) const {
  Json doc;
  std::string error;
  // A file that cannot be loaded passes here, and write() reports the read error when it gets to
  // that file.
  return !loadJsonFile(file, doc, error) || origins_.sameAsNoted(file, doc.dump());
}

Inspector::SaveResult Inspector::save(const std::string& to) {
  SaveResult r = write(sceneFile(), to, [](const SceneEdit&) { return true; });
  // After writing a copy the edits stay pending, because the scene file still lacks them.
  if (r.ok && to.empty()) std::erase_if(edits_, [](const SceneEdit&) { return true; });
  status_ = r.message;
  return r;
}

Inspector::SaveResult Inspector::saveObject(SceneObject& object) {
  auto mine = [&](const SceneEdit& e) { return isDescendantOrSelf(*e.object, object); };
  SaveResult r = write(sceneFile(), "", mine);
  // Edits of destroyed objects go too; testing for them first keeps mine() from dereferencing
  // null.
  if (r.ok) std::erase_if(edits_, [&](const SceneEdit& e) { return !e.object || mine(e); });
  status_ = r.message;
  return r;
}

Inspector::SaveResult Inspector::saveTemplate(SceneObject& object) {
  const std::string scene = sceneFile();
  const std::string templ = templateFileOf(origins_, object, scene);
  SaveResult r;
  if (templ.empty()) {
    r.message = "'" + object.name() + "' comes from no template";
    status_ = r.message;
    return r;
  }
  // Checked before the template is written, so a scene changed on disk stops the save while both
  // files are still untouched.
  if (!unchangedOnDisk(scene)) {
    r.message = changedOnDisk(scene);
    status_ = r.message;
    return r;
  }
  // Limits the save to objects at or below `object` that have a layer in this template file; edits
  // of other objects there stay pending.
  auto inTemplate = [&](const SceneEdit& e) {
    const ObjectOrigin* o = origins_.find(*e.object);
    return isDescendantOrSelf(*e.object, object) && o && o->layerIn(templ);
  };
  r = write(templ, "", inTemplate);
  if (r.ok) {
    // The scene's overrides of the same properties now equal the template: taken out.
    SaveResult s = write(scene, "", inTemplate);
    // r.ok stays true because the template is already written; the scene's failure only extends
    // the message.
    if (!s.ok) r.message += "; " + s.message;
    std::erase_if(edits_, [&](const SceneEdit& e) { return !e.object || inTemplate(e); });
  }
  status_ = r.message;
  return r;
}

// ---- reloading ----

void Inspector::watchFiles() {
  std::vector<std::string> paths;
  if (std::string f = sceneFile(); !f.empty()) paths.push_back(f);
  for (const auto& name : files_.templateNames()) paths.push_back(files_.templateFile(name));
  for (const auto& name : files_.animatorNames()) paths.push_back(files_.animatorFile(name));
  for (const auto& folder : files_.folders()) {
    // With an error code, a folder lacking materials yields an end iterator instead of throwing.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder + "/materials", ec))
      if (entry.path().extension() == ".json") paths.push_back(entry.path().string());
  }
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(assetDir_, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec)) paths.push_back(it->path().string());
  watcher_.watch(std::move(paths));
}

bool Inspector::pollFiles(double now) {
  std::vector<std::string> changed = watcher_.poll(now);
  if (changed.empty()) return false;
  std::vector<std::string> assets;
  // Both sides are normalised, so "./assets/a.png" still matches the folder "assets".
  const std::string prefix = fs::path(assetDir_).lexically_normal().string();
  for (const auto& f : changed)
    if (fs::path(f).lexically_normal().string().rfind(prefix, 0) == 0) assets.push_back(f);
  bool ok = reload();
  if (ok && !assets.empty() && onAssetsChanged) onAssetsChanged(assets);
  // Must follow reload(), which sets its own status text.
  if (ok) status_ = "reloaded: " + changed.front() + (changed.size() > 1 ? " and more" : "");
  return true;
}

bool Inspector::reload() {
  const std::string name = scene_.activeSceneName();
  // Names and positions are copied out now, because the load replaces the objects they come from.
  std::string selectedName = selected_ ? selected_->name() : std::string();
  Camera* camera = scene_.mainCamera();
  bool hadCamera = camera != nullptr;
  Vec3 cameraAt = hadCamera ? camera->object().position() : Vec3{};
  SceneObject* character = scene_.findWithTag("Player");
  bool hadCharacter = character != nullptr;
  Vec3 characterAt = hadCharacter ? character->position() : Vec3{};
  // A failed load returns before edits_ is cleared, so unsaved edits survive along with the
  // running scene.
  if (!scene_.loadSceneNow(name)) {
    lastError_ = scene_.lastLoadError();
    status_ = "reload failed, the running scene stays";
    return false;
  }
  lastError_.clear();
  edits_.clear();
  if (hadCharacter)
    if (SceneObject* c = scene_.findWithTag("Player")) c->setPosition(characterAt);
  if (hadCamera)
    if (Camera* c = scene_.mainCamera()) c->object().setPosition(cameraAt);
  // Looked up by name, as the old object no longer exists.
  selected_.reset(selectedName.empty() ? nullptr : scene_.find(selectedName));
  status_ = "reloaded " + name;
  return true;
}

}  // namespace engine
