/*
 * Owns the materials in a list and indexes them by name. New entries are made only in get(), which
 * fills both, so the two stay in step.
 */
#include "platform/render/Material.h"

namespace engine {

MaterialLibrary& MaterialLibrary::global() {
  static MaterialLibrary library;
  return library;
}

// Overwrites an existing material in place, so pointers from find() stay valid and see the new
// values.
void MaterialLibrary::add(Material material) {
  get(material.name) = std::move(material);
}

const Material* MaterialLibrary::find(std::string_view name) const {
  const auto it = byName_.find(name);
  return it != byName_.end() ? it->second : nullptr;
}

Material& MaterialLibrary::get(std::string_view name) {
  if (const Material* m = find(name)) return const_cast<Material&>(*m);
  auto m = std::make_unique<Material>();
  m->name = std::string(name);
  byName_.emplace(m->name, m.get());
  materials_.push_back(std::move(m));
  return *materials_.back();
}

MaterialAsset MaterialLibrary::instantiate(const MaterialAsset& original) {
  Material copy = get(original.name);
  // The counter is shared by all names; numbers whose name is already taken are skipped.
  do {
    copy.name = original.name + " (Instance " + std::to_string(++instances_) + ")";
  } while (find(copy.name));
  add(copy);
  return MaterialAsset{copy.name};
}

}  // namespace engine
