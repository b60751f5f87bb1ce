#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/data/Reflect.h"

namespace engine {

/// How a texture is drawn on a renderer: the texture, a tint, and the texture's offset and
/// scale (tiling) in texture units. Renderers name their material by MaterialAsset.
struct Material {
  std::string name;
  SpriteAsset texture;
  Color color;
  Vec2 textureOffset{0.0f, 0.0f};
  Vec2 textureScale{1.0f, 1.0f};
};

/// The materials by name, shared by every Scene of the process (like the type registry). Scene
/// data adds the shared materials; a name nobody added reads as a default material of that name.
/// Copies made at run time (a renderer's own instance, a rope piece's rescaled material) get a
/// fresh name "<name> (Instance <n>)", so a MaterialAsset can name them like any other.
class MaterialLibrary {
 public:
  static MaterialLibrary& global();

  /// Adds or replaces the material of `material.name`.
  void add(Material material);
  /// The material named, or null when nobody added it.
  const Material* find(std::string_view name) const;
  /// The material named; a default one is made for a name nobody added.
  Material& get(std::string_view name);
  /// A new material copied from `original`, under a fresh name.
  MaterialAsset instantiate(const MaterialAsset& original);

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<std::unique_ptr<Material>> materials_;
  // By name: rope splits add copies all through a run, so lookups must not walk them all.
  std::unordered_map<std::string, Material*, NameHash, std::equal_to<>> byName_;
  int instances_ = 0;
};

}  // namespace engine
