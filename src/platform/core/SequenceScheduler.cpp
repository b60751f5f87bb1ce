#include "platform/core/SequenceScheduler.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

#include "platform/core/Scene.h"

namespace engine {

namespace {

// Free blocks of coroutine frames, one list per 64-byte size step up to 4 KiB; larger frames go
// to the heap each time. The engine runs on one thread, so the lists need no lock.
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kFrameSteps = 64;
struct FreeBlock {
  FreeBlock* next;
};
FreeBlock* gFreeFrames[kFrameSteps] = {};

std::size_t frameStep(std::size_t size) {
  return (size + kFrameStep - 1) / kFrameStep;
}

}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
  const std::size_t step = frameStep(size);
  if (step >= kFrameSteps) return ::operator new(size);
  if (FreeBlock* block = gFreeFrames[step]) {
    gFreeFrames[step] = block->next;
    return block;
  }
  return ::operator new(step* kFrameStep);
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t step = frameStep(size);
  if (step >= kFrameSteps) {
    ::operator delete(frame);
    return;
  }
  auto* block = static_cast<FreeBlock*>(frame);
  block->next = gFreeFrames[step];
  gFreeFrames[step] = block;
}

namespace {
// Absorbs float rounding in scaled-time waits: 0.3 s at 60 frames a second ends after 18 frames.
constexpr double kWaitTolerance = 1e-5;

std::string whatOf(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown exception";
  }
}
}  // namespace

// ---- awaiters ----

bool Sequence::promise_type::Awaiter::await_ready() {
  if (kind != 2) return false;
  return !predicate || predicate();
}

void Sequence::promise_type::Awaiter::await_suspend(Handle) {
  SequenceSlot* s = promise->slot;
  if (!s) return;  // never started through a scheduler: it is only ever destroyed
  s->wait = kind == 0   ? SequenceSlot::Wait::Seconds
            : kind == 1 ? SequenceSlot::Wait::NextFrame
                        : SequenceSlot::Wait::Until;
  s->seconds = seconds;
  s->waitStart = s->scheduler->now();
  s->waitFrame = s->scheduler->frame();
  s->predicate = std::move(predicate);
  s->scheduler->noteWait(*s);
}

// ---- handles ----

bool SequenceHandle::running() const {
  auto s = slot_.lock();
  return s && !s->finished;
}

void SequenceHandle::stop() {
  if (auto s = slot_.lock(); s && !s->finished) s->scheduler->stop(*s);
}

// ---- scheduler ----

SequenceScheduler::SequenceScheduler(Scene& scene) : scene_(scene) {}

SequenceScheduler::~SequenceScheduler() {
  stopAll();
}

SlotMemory::~SlotMemory() {
  for (void* p : spare_) ::operator delete(p);
}

void* SlotMemory::take(std::size_t bytes) {
  if (bytes == blockBytes_ && !spare_.empty()) {
    void* p = spare_.back();
    spare_.pop_back();
    return p;
  }
  return ::operator new(bytes);
}

void SlotMemory::give(void* p, std::size_t bytes) {
  if (blockBytes_ == 0) blockBytes_ = bytes;
  if (bytes == blockBytes_ && spare_.size() < 1024) {
    spare_.push_back(p);
  } else {
    ::operator delete(p);
  }
}

SequenceHandle SequenceScheduler::start(Component& owner, Sequence sequence) {
  SceneObject& object = owner.object();
  // Objects still being built (hidden) may yet be dropped: their sequences wait for the object
  // to come into the scene, as their hooks do.
  if (owner.destroyed_ || object.destroyed_ || object.hidden_ || !object.activeInHierarchy())
    return {};
  Sequence::Handle h = sequence.release();
  if (!h) return {};

  auto slot = std::allocate_shared<SequenceSlot>(SlotAllocator<SequenceSlot>(slotMemory_));
  slot->scheduler = this;
  slot->handle = h;
  slot->owner = &owner;
  slot->object = &object;
  h.promise().slot = slot.get();
  slots_.push_back(slot);
  ++object.sequenceCount_;
  resume(*slot);
  return SequenceHandle(slot);
}

void SequenceScheduler::noteWait(const SequenceSlot& slot) {
  if (slot.wait != SequenceSlot::Wait::Seconds) {
    mustVisit_ = true;
    return;
  }
  // The wait is over once now - waitStart + tolerance >= seconds. The margin, far above the
  // rounding of either side, keeps the estimate before the exact moment; a wait that gives no
  // number (an infinite or NaN time) makes every pass look.
  const double seconds = slot.seconds;
  const double margin = 1e-3 + 1e-9 * (std::fabs(slot.waitStart) + std::fabs(seconds));
  const double wake = slot.waitStart + (seconds - kWaitTolerance) - margin;
  if (std::isnan(wake))
    mustVisit_ = true;
  else if (wake < earliestWake_)
    earliestWake_ = wake;
}

void SequenceScheduler::resumePass() {
  if (!mustVisit_ && now_ < earliestWake_) return compact();  // no wait can be over yet
  inPass_ = true;
  mustVisit_ = false;
  earliestWake_ = std::numeric_limits<double>::infinity();
  const std::size_t n = slots_.size();
  for (std::size_t i = 0; i < n; ++i) {
    SequenceSlot& s = *slots_[i];
    if (s.finished) continue;
    if (!ready(s)) {
      if (s.wait != SequenceSlot::Wait::None) noteWait(s);  // still waiting
      continue;
    }
    std::shared_ptr<SequenceSlot> slot = slots_[i];  // kept alive across the resume
    resume(*slot);
  }
  inPass_ = false;
  compact();
}

bool SequenceScheduler::ready(SequenceSlot& slot) {
  switch (slot.wait) {
    case SequenceSlot::Wait::Seconds:
      return now_ - slot.waitStart + kWaitTolerance >= slot.seconds;
    case SequenceSlot::Wait::NextFrame:
      return frame_ > slot.waitFrame;
    case SequenceSlot::Wait::Until:
      try {
        return slot.predicate();
      } catch (const std::exception& e) {
        scene_.reportException(slot.owner, e.what());
      } catch (...) {
        scene_.reportException(slot.owner, "unknown exception");
      }
      finish(slot);
      return false;
    case SequenceSlot::Wait::None:
      return false;
  }
  return false;
}

void SequenceScheduler::resume(SequenceSlot& slot) {
  slot.wait = SequenceSlot::Wait::None;
  slot.predicate = nullptr;
  slot.running = true;
  slot.handle.resume();
  slot.running = false;

  std::exception_ptr failure = slot.handle.promise().exception;
  if (failure) {
    slot.handle.promise().exception = nullptr;
    scene_.reportException(slot.owner, whatOf(failure).c_str());
  }
  if (slot.handle.done() || slot.finished) {
    // finish() left the frame alone while it ran; it goes now.
    if (!slot.finished) finish(slot);
    if (slot.handle) {
      slot.handle.destroy();
      slot.handle = nullptr;
    }
  }
}

void SequenceScheduler::finish(SequenceSlot& slot) {
  if (slot.finished) return;
  slot.finished = true;
  anyFinished_ = true;
  --slot.object->sequenceCount_;
  slot.predicate = nullptr;
  if (!slot.running && slot.handle) {
    Sequence::Handle h = slot.handle;
    slot.handle = nullptr;
    h.destroy();  // runs the destructors of the sequence's locals
  }
}

void SequenceScheduler::stop(SequenceSlot& slot) {
  finish(slot);
}

void SequenceScheduler::stopOwnedBy(const Component& owner) {
  if (owner.object().sequenceCount_ == 0) return;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    SequenceSlot& s = *slots_[i];
    if (!s.finished && s.owner == &owner) finish(s);
  }
}

void SequenceScheduler::stopOnObject(const SceneObject& object) {
  if (object.sequenceCount_ == 0) return;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    SequenceSlot& s = *slots_[i];
    if (!s.finished && s.object == &object) finish(s);
  }
}

void SequenceScheduler::stopAll() {
  for (std::size_t i = 0; i < slots_.size(); ++i) finish(*slots_[i]);
  compact();
}

int SequenceScheduler::runningCount() const {
  return static_cast<int>(
      std::count_if(slots_.begin(), slots_.end(), [](const auto& s) { return !s->finished; }));
}

void SequenceScheduler::compact() {
  if (!anyFinished_ || inPass_) return;
  // A finished slot that is still running (it stopped itself) is dropped from the list only;
  // its resume() holds a reference and destroys the frame when it returns.
  std::erase_if(slots_, [](const auto& s) { return s->finished; });
  anyFinished_ = false;
}

}  // namespace engine
