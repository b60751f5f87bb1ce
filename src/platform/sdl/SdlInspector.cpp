/*
 * Draws an ImGui overlay that is rebuilt from the live scene on every draw. SDL events enter
 * through handleEvent, which feeds them to ImGui and tells the caller whether the game may still
 * see them; draw then builds the tree panel and, for a selected object, its panel. A field edit
 * works on a copy: fieldRow copies the value, editValue changes the copy, and the Inspector model
 * writes it or refuses it. The text of a refusal stays in refusals_ until a later edit of that
 * field is applied. The constructor, destructor, handleEvent and draw make this overlay's context
 * current before they use ImGui, and the panel methods rely on draw having done so.
 */
#include "platform/sdl/SdlInspector.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>

#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Reflect.h"
#include "platform/data/ValueJson.h"
#include "platform/inspect/Inspector.h"
#include "platform/sdl/SdlVideo.h"

namespace engine {

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kFontPixels = 15.0f;
const ImVec4 kRefusedColour{1.0f, 0.45f, 0.4f, 1.0f};
const ImVec4 kMatchColour{1.0f, 0.85f, 0.3f, 1.0f};
const ImVec4 kInactiveColour{0.55f, 0.55f, 0.55f, 1.0f};

/// The bounds a field's limits put on a number, for the drag widgets (FLT_MAX where none).
void rangeOf(const FieldInfo& f, float& lo, float& hi) {
  lo = -FLT_MAX;
  hi = FLT_MAX;
  for (const Limit& l : f.limits) {
    // Strict limits become inclusive bounds here: Above 0 with AtMost 5 gives 0 to 5, so a drag
    // can stop on 0 itself. The widgets' range is therefore only a guide, and the Result of
    // setField decides whether a value was taken.
    float v = static_cast<float>(l.value);
    if (l.kind == Limit::AtLeast || l.kind == Limit::Above) lo = std::max(lo, v);
    if (l.kind == Limit::AtMost || l.kind == Limit::Below) hi = std::min(hi, v);
  }
}

// Builds the key of refusals_ from an address and a name, so that equal field names on two
// components keep separate messages. The address is only text here and is never turned back into a
// pointer.
std::string objectKey(const void* p, const std::string& what) {
  return std::to_string(reinterpret_cast<std::uintptr_t>(p)) + "/" + what;
}

}  // namespace

SdlInspector::SdlInspector(SdlVideo& video, Inspector& inspector)
    : video_(video), inspector_(inspector) {
  // Checks that the ImGui headers used here match the library that was linked in, before any of
  // its structures are touched.
  IMGUI_CHECKVERSION();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the panels' places are not kept in a file beside the game
  ImGui::StyleColorsDark();
  ImGui::GetStyle().WindowRounding = 4.0f;
  ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w = 0.92f;
  std::error_code ec;
  // ImGui asserts on a font file it cannot open, so the file is looked for first, with the error
  // code overload, which does not throw. With no font added, ImGui uses its built-in one.
  if (std::filesystem::is_regular_file(kFont, ec)) io.Fonts->AddFontFromFileTTF(kFont, kFontPixels);
  // The platform back end needs a window. platform_ remembers whether it started, because
  // handleEvent and draw must do its work by hand when it did not, and the destructor may only
  // shut down what was started.
  if (video_.window()) platform_ = ImGui_ImplSDL2_InitForSDLRenderer(video_.window());
  ImGui_ImplSDLRenderer_Init(video_.renderer());
}

SdlInspector::~SdlInspector() {
  // The back ends shut down through the current context, so it must be set first and destroyed
  // last.
  ImGui::SetCurrentContext(context_);
  ImGui_ImplSDLRenderer_Shutdown();
  if (platform_) ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(context_);
}

// Returns true when the game must not see the event. F2 is tested before anything else so that it
// works while the overlay is hidden; its auto-repeat is taken without toggling, otherwise a held
// key would make the panels flicker.
bool SdlInspector::handleEvent(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_F2) {
    if (!event.key.repeat) shown_ = !shown_;
    return true;
  }
  if (!shown_) return false;
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // Without the platform back end only the mouse position and the left button reach ImGui. The
  // coordinates go in unscaled, because draw then uses the picture's size as the display size.
  if (platform_) {
    ImGui_ImplSDL2_ProcessEvent(&event);
  } else if (event.type == SDL_MOUSEMOTION) {
    io.MousePos = ImVec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
  } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
    io.MousePos = ImVec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
    if (event.button.button == SDL_BUTTON_LEFT) io.MouseDown[0] = event.type == SDL_MOUSEBUTTONDOWN;
  }
  switch (event.type) {
    // WantCaptureMouse was worked out by the last NewFrame and tells whether the mouse is over a
    // panel or held by one. The press is taken either way, but only one outside the panels picks.
    case SDL_MOUSEBUTTONDOWN:
      // While the overlay shows the mouse is the inspector's: a click in the view picks.
      if (!io.WantCaptureMouse && event.button.button == SDL_BUTTON_LEFT) {
        // Events count in window units while pick gets picture pixels with y growing upward. With
        // a 640x360 window and a 1280x720 picture both scales are 2, so a click at (100, 100)
        // picks at (200, 520).
        float sx = 1.0f, sy = 1.0f;
        if (SDL_Window* w = video_.window()) {
          int ww = 0, wh = 0;
          SDL_GetWindowSize(w, &ww, &wh);
          if (ww > 0 && wh > 0) {
            sx = static_cast<float>(video_.width()) / ww;
            sy = static_cast<float>(video_.height()) / wh;
          }
        }
        inspector_.pick({event.button.x * sx, video_.height() - event.button.y * sy});
      }
      // Each button has one bit, the left one (1) being bit value 2. The mask keeps the shift
      // inside the width of an unsigned.
      buttonsTaken_ |= 1u << (event.button.button & 31u);
      return true;
    case SDL_MOUSEBUTTONUP: {
      // A button pressed before the overlay showed is let go in the game, which holds it.
      const unsigned bit = 1u << (event.button.button & 31u);
      const bool taken = (buttonsTaken_ & bit) != 0;
      buttonsTaken_ &= ~bit;
      return taken;
    }
    // Taken even outside the panels, so the game's pointer stands still while the overlay shows.
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      // Keys still reach the game unless ImGui claims the keyboard, as it does while a text box is
      // being edited.
      return io.WantCaptureKeyboard;
    default:
      return false;
  }
}

void SdlInspector::draw(float dt) {
  const bool failed = !inspector_.lastError().empty();
  // A failed reload has to be seen even with the overlay hidden, so only the absence of both ends
  // the draw here.
  if (!shown_ && !failed) return;
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // Both back ends must start their frame before ImGui::NewFrame, which reads the display size and
  // time step they leave in io.
  ImGui_ImplSDLRenderer_NewFrame();
  if (platform_) {
    ImGui_ImplSDL2_NewFrame();
  } else {
    io.DisplaySize =
        ImVec2(static_cast<float>(video_.width()), static_cast<float>(video_.height()));
  }
  // Set after the platform back end, which writes a time step of its own. ImGui asserts on a step
  // that is not positive, so a zero or negative dt counts as a sixtieth of a second.
  io.DeltaTime = dt > 0.0f ? dt : 1.0f / 60.0f;
  ImGui::NewFrame();
  if (shown_) {
    treePanel();
    // Asked for after treePanel, so an object clicked in the tree gets its panel in the same
    // frame.
    if (SceneObject* o = inspector_.selected()) objectPanel(*o);
  } else {
    // The position and size are forced each frame, so this message cannot be dragged away; a
    // height of 0 fits the window to its text.
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x * 0.6f, 0), ImGuiCond_Always);
    ImGui::Begin("Reload failed", nullptr, ImGuiWindowFlags_NoCollapse);
    ImGui::PushStyleColor(ImGuiCol_Text, kRefusedColour);
    // The message goes through "%s" because a percent sign in it would otherwise be read as a
    // format.
    ImGui::TextWrapped("%s", inspector_.lastError().c_str());
    ImGui::PopStyleColor();
    ImGui::TextDisabled("The running scene stays. F2: the inspector.");
    ImGui::End();
  }
  ImGui::Render();
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

void SdlInspector::treePanel() {
  ImGuiIO& io = ImGui::GetIO();
  // Applies only the first time the window appears. After that it stays where the user moved it
  // for the rest of the run.
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(310, io.DisplaySize.y - 16), ImGuiCond_FirstUseEver);
  ImGui::Begin("Scene");
  Scene& scene = inspector_.scene();
  ImGui::Text("%s", scene.activeSceneName().c_str());
  ImGui::SameLine();
  ImGui::TextDisabled("frame %lld", static_cast<long long>(scene.time().frameCount));

  bool paused = inspector_.paused();
  // The widget edits a local copy and the model is told only on a change. The step button below
  // reads the same copy, so it is usable in the very frame the box is ticked.
  if (ImGui::Checkbox("Pause", &paused)) inspector_.setPaused(paused);
  ImGui::SameLine();
  ImGui::BeginDisabled(!paused);
  if (ImGui::Button("Step a frame")) inspector_.stepFrame();
  ImGui::EndDisabled();
  float scale = inspector_.timeScale();
  if (ImGui::SliderFloat("Time scale", &scale, Inspector::kMinTimeScale, Inspector::kMaxTimeScale,
                         "%.2f", ImGuiSliderFlags_Logarithmic))
    inspector_.setTimeScale(scale);

  SceneObject* selected = inspector_.selected();
  // Replaces the problems of the previous save, so a save without problems clears the red text and
  // one with problems leaves it up until the next save.
  auto report = [this](const Inspector::SaveResult& r) {
    saveProblems_.clear();
    for (const auto& p : r.problems) saveProblems_ += p.message + "\n";
  };
  if (ImGui::Button("Save scene")) report(inspector_.save());
  ImGui::SameLine();
  // Disabled buttons never report a click, which is what keeps the two dereferences of `selected`
  // below from running on null.
  ImGui::BeginDisabled(selected == nullptr);
  if (ImGui::Button("Save object")) report(inspector_.saveObject(*selected));
  ImGui::SameLine();
  if (ImGui::Button("Save template")) report(inspector_.saveTemplate(*selected));
  ImGui::EndDisabled();
  ImGui::TextDisabled("%zu unsaved change%s", inspector_.edits().size(),
                      inspector_.edits().size() == 1 ? "" : "s");
  if (!inspector_.status().empty()) ImGui::TextWrapped("%s", inspector_.status().c_str());
  ImGui::PushStyleColor(ImGuiCol_Text, kRefusedColour);
  if (!saveProblems_.empty()) ImGui::TextWrapped("Not saved:\n%s", saveProblems_.c_str());
  if (!inspector_.lastError().empty())
    ImGui::TextWrapped("Reload failed, the running scene stays:\n%s",
                       inspector_.lastError().c_str());
  ImGui::PopStyleColor();

  ImGui::Separator();
  ImGui::SetNextItemWidth(-1);
  // The part after "##" only serves as the widget's id and is not shown.
  ImGui::InputTextWithHint("##search", "Search by name", &search_);
  ImGui::BeginChild("tree");
  // The rows hold plain object pointers, so they are asked for anew each frame and not kept.
  std::vector<Inspector::Row> rows = inspector_.tree(search_);
  // Only the rows scrolled into view are built, which keeps a large scene cheap. The clipper works
  // the range out from the height of one row, so all rows must stay equally high.
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(rows.size()));
  while (clipper.Step()) {
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
      const Inspector::Row& row = rows[static_cast<std::size_t>(i)];
      // Objects may share a name, and ImGui tells widgets apart by id, so the object's address is
      // made part of it.
      ImGui::PushID(row.object);
      ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 14.0f * static_cast<float>(row.depth));
      // Kept in a variable so that the push and the pop below always agree. A search match wins
      // over the inactive grey.
      bool colour = row.match || !row.object->activeInHierarchy();
      if (colour) ImGui::PushStyleColor(ImGuiCol_Text, row.match ? kMatchColour : kInactiveColour);
      if (ImGui::Selectable(row.object->name().c_str(), row.object == selected))
        inspector_.select(row.object);
      if (colour) ImGui::PopStyleColor();
      ImGui::PopID();
    }
  }
  ImGui::EndChild();
  ImGui::End();
}

// Records the outcome of one edit: success removes the message under that key, failure replaces
// it.
void SdlInspector::refusal(const std::string& key, bool applied, const std::string& message) {
  if (applied)
    refusals_.erase(key);
  else
    refusals_[key] = message;
}

void SdlInspector::objectPanel(SceneObject& o) {
  ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - 388, 8), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(380, io.DisplaySize.y - 16), ImGuiCond_FirstUseEver);
  ImGui::Begin("Inspector");
  ImGui::Text("%s", o.name().c_str());
  const ProjectSettings& settings = inspector_.scene().settings();
  // The conditional yields a temporary string, which this reference keeps alive to the end of the
  // function. An index out of range gives an empty name, and an empty name is shown as the layer's
  // number.
  const std::string& layer = o.layer() >= 0 && o.layer() < ProjectSettings::kLayers
                                 ? settings.layerNames[static_cast<std::size_t>(o.layer())]
                                 : std::string();
  ImGui::TextDisabled("tag %s, layer %s", o.tag().c_str(),
                      layer.empty() ? std::to_string(o.layer()).c_str() : layer.c_str());
  bool active = o.activeSelf();
  if (ImGui::Checkbox("Active", &active)) inspector_.setActive(o, active);

  // Shows the stored refusal for one transform row. It is called on every frame and not just after
  // an edit, so the message stays readable.
  auto shown = [&](const std::string& what) {
    auto it = refusals_.find(objectKey(&o, what));
    if (it == refusals_.end()) return;
    ImGui::PushStyleColor(ImGuiCol_Text, kRefusedColour);
    ImGui::TextWrapped("%s", it->second.c_str());
    ImGui::PopStyleColor();
  };
  if (ImGui::CollapsingHeader("Transform", ImGuiTreeNodeFlags_DefaultOpen)) {
    Vec3 p = o.localPosition();
    // DragFloat3 writes three floats starting at p.x, so it relies on Vec3 holding x, y and z side
    // by side. p is a copy, and after a refusal the next frame shows the object's own value again.
    if (ImGui::DragFloat3("Position", &p.x, 0.02f)) {
      auto r = inspector_.setPosition(o, p);
      refusal(objectKey(&o, "position"), r.applied, r.message);
    }
    shown("position");
    float rotation = o.localRotation();
    if (ImGui::DragFloat("Rotation", &rotation, 0.5f)) {
      auto r = inspector_.setRotation(o, rotation);
      refusal(objectKey(&o, "rotation"), r.applied, r.message);
    }
    shown("rotation");
    Vec3 s = o.localScale();
    if (ImGui::DragFloat3("Scale", &s.x, 0.01f)) {
      auto r = inspector_.setScale(o, s);
      refusal(objectKey(&o, "scale"), r.applied, r.message);
    }
    shown("scale");
  }
  // Numbers the live components to give each panel its own ImGui id, as an object may carry two of
  // the same type.
  int index = 0;
  for (const auto& c : o.components())
    if (c->isAlive()) componentPanel(*c, index++);
  ImGui::End();
}

void SdlInspector::componentPanel(Component& c, int index) {
  ImGui::PushID(index);
  std::string header = std::string(c.typeName());
  if (ImGui::CollapsingHeader(header.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
    bool enabled = c.enabled();
    if (ImGui::Checkbox("enabled", &enabled)) inspector_.setEnabled(c, enabled);
    for (const FieldInfo& f : c.type().fields) fieldRow(c, f);
  }
  ImGui::PopID();
}

void SdlInspector::fieldRow(Component& c, const FieldInfo& field) {
  ImGui::PushID(field.name.c_str());
  const std::string key = objectKey(&c, field.name);
  ValueBox value(*field.type);
  // The widgets get a copy, never the component's own memory, so every change has to pass through
  // setField.
  field.type->copy(value.get(), field.ptr(c));
  bool changed = false;
  // A text that cannot be read throws before `changed` is assigned. It stays false, the half-read
  // copy is dropped, and the error's message appears under the field.
  try {
    changed = editValue(*field.type, value.get(), field, field.name.c_str());
  } catch (const DataError& e) {
    refusal(key, false, field.name + ": " + e.message());
  }
  if (changed) {
    Inspector::Result r = inspector_.setField(c, field, value.get());
    refusal(key, r.applied, r.message);
  }
  if (auto it = refusals_.find(key); it != refusals_.end()) {
    ImGui::PushStyleColor(ImGuiCol_Text, kRefusedColour);
    ImGui::TextWrapped("%s", it->second.c_str());
    ImGui::PopStyleColor();
  }
  ImGui::PopID();
}

// Draws the widget for one value and returns true when `value` was changed in this frame. Arrays
// call it again for each element with the same field, so the field's limits hold for every
// element.
bool SdlInspector::editValue(const ValueType& type, void* value, const FieldInfo& field,
                             const char* label) {
  float lo = 0.0f, hi = 0.0f;
  rangeOf(field, lo, hi);
  switch (type.kind) {
    case ValueKind::Bool:
      return ImGui::Checkbox(label, static_cast<bool*>(value));
    case ValueKind::Int: {
      // Converting FLT_MAX to int is undefined, so anything from two thousand million outward
      // counts as no bound. A field with only AtLeast 0 gets the range 0 to INT32_MAX.
      int ilo = lo <= -2e9f ? INT32_MIN : static_cast<int>(lo);
      int ihi = hi >= 2e9f ? INT32_MAX : static_cast<int>(hi);
      return ImGui::DragInt(label, static_cast<int*>(value), 0.2f, ilo, ihi);
    }
    case ValueKind::Float:
      return ImGui::DragFloat(label, static_cast<float*>(value), 0.01f, lo, hi, "%.3f");
    // Reports a change on Enter alone, so half-typed text never reaches setField. ImGui holds the
    // text while the box is active.
    case ValueKind::String:
      return ImGui::InputText(label, static_cast<std::string*>(value),
                              ImGuiInputTextFlags_EnterReturnsTrue);
    case ValueKind::Vec2:
      return ImGui::DragFloat2(label, &static_cast<Vec2*>(value)->x, 0.01f, lo, hi, "%.3f");
    case ValueKind::Vec3:
      return ImGui::DragFloat3(label, &static_cast<Vec3*>(value)->x, 0.01f, lo, hi, "%.3f");
    case ValueKind::Color: {
      auto* c = static_cast<Color*>(value);
      // Edited as floats and written back only on a change, so showing a colour never alters it by
      // rounding.
      float f[4] = {c->rf(), c->gf(), c->bf(), c->af()};
      if (!ImGui::ColorEdit4(label, f, ImGuiColorEditFlags_AlphaBar)) return false;
      *c = Color::fromFloat(f[0], f[1], f[2], f[3]);
      return true;
    }
    case ValueKind::Enum: {
      const EnumInfo& info = *type.enumInfo;
      int current = type.getEnum(value);
      // A number that no name stands for is shown as digits and kept until an entry is chosen.
      const auto* named = info.byValue(current);
      std::string preview = named ? std::string(named->first) : std::to_string(current);
      bool changed = false;
      if (ImGui::BeginCombo(label, preview.c_str())) {
        for (const auto& [name, v] : info.values) {
          std::string n(name);
          if (ImGui::Selectable(n.c_str(), v == current)) {
            type.setEnum(value, v);
            changed = true;
          }
        }
        ImGui::EndCombo();
      }
      return changed;
    }
    case ValueKind::LayerMask: {
      auto* mask = static_cast<LayerMask*>(value);
      bool changed = false;
      if (ImGui::TreeNodeEx(label, ImGuiTreeNodeFlags_DefaultOpen)) {
        const ProjectSettings& settings = inspector_.scene().settings();
        for (int i = 0; i < ProjectSettings::kLayers; ++i) {
          const std::string& n = settings.layerNames[static_cast<std::size_t>(i)];
          // Layers without a name get no box, and their bits in the mask stay as they were.
          if (n.empty()) continue;
          // The widget call stands left of the ||; the other way round, the first change would
          // stop the remaining boxes from being drawn in that frame.
          changed = ImGui::CheckboxFlags(n.c_str(), &mask->bits, 1u << i) || changed;
        }
        ImGui::TreePop();
      }
      return changed;
    }
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef:
      return editReference(type, value, field, label);
    case ValueKind::Array: {
      // The count is read once and the resizing comes after the loop, so the loop never indexes an
      // array that has changed size under it.
      std::size_t n = type.arraySize(value);
      bool changed = false;
      std::string title = std::string(label) + " (" + std::to_string(n) + ")";
      // Short lists (points, calls) open; long ones stay closed until asked.
      const ImGuiTreeNodeFlags open = n <= 8 ? ImGuiTreeNodeFlags_DefaultOpen : 0;
      // The label is the node's id and the title only its text, so the node stays open when the
      // count in the title changes.
      if (ImGui::TreeNodeEx(label, open, "%s", title.c_str())) {
        for (std::size_t i = 0; i < n; ++i) {
          ImGui::PushID(static_cast<int>(i));
          std::string element = "[" + std::to_string(i) + "]";
          changed =
              editValue(*type.element, type.arrayAt(value, i), field, element.c_str()) || changed;
          ImGui::PopID();
        }
        if (ImGui::SmallButton("+")) {
          type.arrayResize(value, n + 1);
          changed = true;
        }
        ImGui::SameLine();
        // Testing n first also keeps n - 1 from wrapping around on an empty list.
        if (n > 0 && ImGui::SmallButton("-")) {
          type.arrayResize(value, n - 1);
          changed = true;
        }
        ImGui::TreePop();
      }
      return changed;
    }
    case ValueKind::TemplateRef:
    case ValueKind::Asset:
    case ValueKind::OpCall: {
      // Names and calls are edited as the scene file writes them, read back by the loader's
      // own reader (a call that names no operation is refused there).
      Json j = writeValue(type, value, ValueWriteContext{});
      // Anything that is not a string in JSON shows as an empty box, and an emptied box is read
      // back as null. readValue may throw a DataError, which fieldRow catches.
      std::string text = j.is_string() ? j.get<std::string>() : std::string();
      if (!ImGui::InputText(label, &text, ImGuiInputTextFlags_EnterReturnsTrue)) return false;
      readValue(type, text.empty() ? Json(nullptr) : Json(text), value, "", ValueReadContext{});
      return true;
    }
  }
  return false;
}

// Offers objects for both kinds of reference. A component reference is shown by the name of the
// object that owns it, and choosing an object stores the component that findOn gives for it.
bool SdlInspector::editReference(const ValueType& type, void* value, const FieldInfo& field,
                                 const char* label) {
  const bool objectRef = type.kind == ValueKind::ObjectRef;
  SceneObject* current = nullptr;
  if (objectRef) {
    current = type.getObject(value);
  } else if (Component* c = type.getComponent(value)) {
    current = &c->object();
  }
  std::string preview = current ? current->name() : "(none)";
  bool changed = false;
  if (ImGui::BeginCombo(label, preview.c_str())) {
    if (ImGui::Selectable("(none)", current == nullptr)) {
      if (objectRef)
        type.setObject(value, nullptr);
      else
        type.setComponent(value, nullptr);
      changed = true;
    }
    for (SceneObject* o : inspector_.referenceCandidates(field)) {
      // Candidates may share a name, so the address keeps their entries apart.
      ImGui::PushID(o);
      if (ImGui::Selectable(o->name().c_str(), o == current)) {
        if (objectRef)
          type.setObject(value, o);
        else
          type.setComponent(value, type.findOn(*o));
        changed = true;
      }
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  return changed;
}

}  // namespace engine
