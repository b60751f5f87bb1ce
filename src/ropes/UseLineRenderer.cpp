#include "ropes/UseLineRenderer.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEffect.h"

namespace game {

using engine::LineRenderer;
using engine::MaterialLibrary;
using engine::Ref;
using engine::SceneObject;

namespace {

// Points of the smooth curve drawn between two links: enough for a 30-link rope to bend as a
// vine rather than as a polyline, few enough to stay cheap.
constexpr int kCurveSubdivisions = 3;

bool hasLiveChild(const SceneObject& o) {
  // Asked every frame: the first live link answers, the rest of a long rope is not looked at.
  return std::any_of(o.children().begin(), o.children().end(),
                     [](const SceneObject* child) { return child->isAlive(); });
}

}  // namespace

bool UseLineRenderer::brokenChainsHolderCreated = false;

void UseLineRenderer::describe(engine::TypeBuilder<UseLineRenderer>& t) {
  t.field("ropeMaterial", &UseLineRenderer::ropeMaterial)
      .field("width", &UseLineRenderer::width)
      .field("useLeaves", &UseLineRenderer::useLeaves)
      .field("leavesEffect", &UseLineRenderer::leavesEffect)
      .field("followCamera", &UseLineRenderer::followCamera)
      .op("LeavesState", &UseLineRenderer::LeavesState);
}

LIANA_COMPONENT(UseLineRenderer)

void UseLineRenderer::onStart() {
  startStep();
}

void UseLineRenderer::startStep() {
  tr_ = object();
  if (!brokenChainsHolderCreated) {
    SceneObject* parked = scene().find("Broken Chains Holder");
    if (parked == nullptr) {
      parked = &scene().createObject("Broken Chains Holder");
      brokenChainsHolderCreated = true;
    }
    brokenChainsHolder_ = parked;
  }
  if (!hasChains_) collectChildren();

  auto* existing = getComponent<LineRenderer>();
  if (!chains_.empty() && existing == nullptr) {
    LineRenderer& line = ensureLine();
    line.setPositionCount(static_cast<int>(chains_.size()));
  } else {
    lineRend_ = existing;
  }
  if (LineRenderer* line = lineRend_.get()) {
    // A line with no links and no width of its own keeps the width it has.
    if (width <= 0.0f && !chains_.empty() && chains_.front()) {
      if (auto* r = chains_.front()->getComponent<engine::Renderer>()) width = r->bounds().size().x;
    }
    if (width > 0.0f) line->startWidth = line->endWidth = width;
  }
  started_ = true;
  startChainCount_ = static_cast<float>(chains_.size());
}

void UseLineRenderer::collectChildren() {
  hasChains_ = true;
  chains_.clear();
  for (SceneObject* child : object().children())
    if (child->isAlive()) chains_.emplace_back(child);
}

// The line added by code is drawn as a curve through the links, in the links' drawing order.
LineRenderer& UseLineRenderer::ensureLine() {
  if (LineRenderer* line = lineRend_.get()) return *line;
  LineRenderer* line = getComponent<LineRenderer>();
  if (line == nullptr) {
    line = &object().addComponent<LineRenderer>();
    line->setSharedMaterial(ropeMaterial);
    line->smoothing = kCurveSubdivisions;
    for (const Ref<SceneObject>& link : chains_) {
      if (!link) continue;
      if (auto* r = link->getComponent<engine::Renderer>()) line->sortingOrder = r->sortingOrder;
      break;
    }
  }
  lineRend_ = line;
  return *line;
}

void UseLineRenderer::AddChain(SceneObject& chain) {
  hasChains_ = true;
  chains_.emplace_back(chain);
  LineRenderer& line = ensureLine();
  const int count = static_cast<int>(chains_.size());
  line.setPositionCount(count);
  line.setPosition(count - 1, chain.position());
  startChainCount_ = static_cast<float>(count);
}

void UseLineRenderer::onFrame() {
  if (!hasLiveChild(object())) {
    scene().destroy(object());
    return;
  }
  LineRenderer* line = lineRend_.get();
  if (line == nullptr || chains_.empty()) return;
  if (copyLinks(*line)) return;
  // A link destroyed under the rope (with an end object, say) leaves the line.
  std::erase_if(chains_, [](const Ref<SceneObject>& c) { return !c; });
  line->setPositionCount(static_cast<int>(chains_.size()));
  copyLinks(*line);
}

bool UseLineRenderer::copyLinks(LineRenderer& line) const {
  // One pass over the links both checks them and copies them; a dead one stops it, and the
  // line is copied again once the dead links are out.
  for (std::size_t i = 0; i < chains_.size(); ++i) {
    const SceneObject* link = chains_[i].get();
    if (link == nullptr) return false;
    line.setPosition(static_cast<int>(i), link->position());
  }
  return true;
}

SceneObject* UseLineRenderer::parkingPlace() const {
  return brokenChainsHolder_.get();
}

void UseLineRenderer::Split(const std::string& name, bool newMatPerChunk) {
  if (!started_) startStep();
  if (chains_.empty()) return;
  SceneObject& part = scene().createObject("new part");

  const std::size_t last = chains_.size() - 1;
  bool reached = false;
  for (std::size_t i = 0; i < chains_.size(); ++i) {
    SceneObject* link = chains_[i].get();
    if (link == nullptr) continue;
    if (!reached && link->name() != name) continue;
    reached = true;
    auto* hinge = link->getComponent<engine::HingeJoint>();
    const bool holds = hinge != nullptr && hinge->enabled() && hinge->connectedBody() != nullptr;
    const bool endLink = hinge == nullptr && (i == 0 || i == last);
    if (holds || endLink) {
      link->setParent(&part);
    } else {
      link->setParent(parkingPlace());
      if (auto* c = link->getComponent<engine::Collider>()) c->setTrigger(true);
    }
  }

  LineRenderer* line = lineRend_.get();
  if (line != nullptr) line->setPositionCount(0);
  collectChildren();
  if (line != nullptr) {
    line->setPositionCount(static_cast<int>(chains_.size()));
    for (std::size_t i = 0; i < chains_.size(); ++i)
      line->setPosition(static_cast<int>(i), chains_[i]->position());
  }

  UseLineRenderer* newPart = nullptr;
  scene().build([&] { newPart = &part.addComponent<UseLineRenderer>(); });
  if (!newMatPerChunk) {
    newPart->ropeMaterial = ropeMaterial;
    return;
  }
  // Each piece keeps the texture density per link of the rope it came from; the parked link
  // counts for the one missing between the pieces.
  MaterialLibrary& materials = MaterialLibrary::global();
  const float tiling = materials.get(ropeMaterial.name).textureScale.x;
  const float s = startChainCount_;
  const float r = static_cast<float>(chains_.size());
  const auto share = [&](float links) { return s > 0.0f ? tiling * links / s : tiling; };
  newPart->ropeMaterial = materials.instantiate(ropeMaterial);
  materials.get(newPart->ropeMaterial.name).textureScale.x = share(s - r - 1.0f);
  newPart->width = width;
  if (r >= 1.0f) {
    engine::MaterialAsset own = materials.instantiate(ropeMaterial);
    materials.get(own.name).textureScale.x = share(r);
    if (line != nullptr) line->setSharedMaterial(own);
    ropeMaterial = own;
  }
  startChainCount_ = r;
}

void UseLineRenderer::LeavesState() {
  if (useLeaves && leavesEffect) leavesEffect->playWithChildren();
}

}  // namespace game
