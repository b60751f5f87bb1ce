#pragma once

// The inspector's overlay in the game window, drawn with Dear ImGui over the scene: F2 shows and
// hides it. One panel lists the scene tree (with a search), the time controls (pause, one frame,
// time scale), the saves and the reload status; the other shows the selected object's transform
// and every described field of its components, each edited with the field's own type and range
// and written through the inspector model (platform/inspect/Inspector.h), which holds all the
// behaviour. While it shows, a click in the view picks the object under it.
//
// Without a window (an off-screen picture) the overlay is driven by hand: events given to
// handleEvent, the picture's size as the display.

#include <map>
#include <string>

union SDL_Event;
struct ImGuiContext;

namespace engine {

class Component;
class Inspector;
class SceneObject;
class SdlVideo;
struct FieldInfo;
struct ValueType;

class SdlInspector {
 public:
  SdlInspector(SdlVideo& video, Inspector& inspector);
  ~SdlInspector();
  SdlInspector(const SdlInspector&) = delete;
  SdlInspector& operator=(const SdlInspector&) = delete;

  bool shown() const { return shown_; }
  void setShown(bool shown) { shown_ = shown; }
  /// Looks at one SDL event before the game does; true when the overlay takes it (F2, the
  /// clicks and keys meant for the panels, a click that picks an object).
  bool handleEvent(const SDL_Event& event);
  /// Builds and draws the panels over what the renderer drew (when shown; a failed reload's
  /// message shows even when hidden). `dt` is the real time since the last draw.
  void draw(float dt);
  /// The search text of the tree.
  void setSearch(std::string search) { search_ = std::move(search); }

 private:
  void treePanel();
  void objectPanel(SceneObject& object);
  void componentPanel(Component& c, int index);
  void fieldRow(Component& c, const FieldInfo& field);
  bool editValue(const ValueType& type, void* value, const FieldInfo& field, const char* label);
  bool editReference(const ValueType& type, void* value, const FieldInfo& field, const char* label);
  void refusal(const std::string& key, bool applied, const std::string& message);

  SdlVideo& video_;
  Inspector& inspector_;
  ImGuiContext* context_ = nullptr;
  bool platform_ = false;  // ImGui's SDL2 platform back end runs (a window)
  bool shown_ = false;
  unsigned buttonsTaken_ = 0;  // mouse buttons whose press the overlay took
  std::string search_;
  /// The refusal last shown under a field, by "component address/field".
  std::map<std::string, std::string> refusals_;
  std::string saveProblems_;
};

}  // namespace engine
