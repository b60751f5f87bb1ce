#pragma once

// The scheduler behind timed sequences (Sequence.h): it keeps every started sequence in start
// order, resumes those whose wait is over in step 4 of the frame, and ends them with their
// object. Coroutine frames are destroyed as soon as a sequence ends or is stopped.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"

namespace engine {

class Component;
class Scene;
class SceneObject;
class SequenceScheduler;

/// Memory for sequence slots and their shared counts, handed back when nothing refers to a slot
/// any more (neither the scheduler nor a handle) and reused by the next sequence started, so that
/// starting a sequence allocates nothing once a scene has run a while. Shared by every allocator
/// copy, it lives until the last slot is gone, however long a handle outlives the scheduler.
class SlotMemory {
 public:
  SlotMemory() = default;
  ~SlotMemory();
  SlotMemory(const SlotMemory&) = delete;
  SlotMemory& operator=(const SlotMemory&) = delete;
  void* take(std::size_t bytes);
  void give(void* p, std::size_t bytes);

 private:
  std::size_t blockBytes_ = 0;  // the one block size kept (a slot with its shared count)
  std::vector<void*> spare_;
};

template <class T>
struct SlotAllocator {
  using value_type = T;
  std::shared_ptr<SlotMemory> memory;
  explicit SlotAllocator(std::shared_ptr<SlotMemory> m) : memory(std::move(m)) {}
  template <class U>
  SlotAllocator(const SlotAllocator<U>& other) : memory(other.memory) {}
  T* allocate(std::size_t n) { return static_cast<T*>(memory->take(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { memory->give(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const SlotAllocator<U>& other) const {
    return memory == other.memory;
  }
};

/// The scheduler's record of one started sequence.
struct SequenceSlot {
  enum class Wait { None, Seconds, NextFrame, Until };

  SequenceScheduler* scheduler = nullptr;
  Sequence::Handle handle;
  Component* owner = nullptr;
  SceneObject* object = nullptr;

  Wait wait = Wait::None;
  float seconds = 0.0f;
  double waitStart = 0.0;      // scaled frame time when the wait began
  std::int64_t waitFrame = 0;  // frame number when the wait began
  std::function<bool()> predicate;

  bool running = false;   // inside resume(): the frame may not be destroyed yet
  bool finished = false;  // returned, failed or stopped
};

class SequenceScheduler {
 public:
  explicit SequenceScheduler(Scene& scene);
  ~SequenceScheduler();
  SequenceScheduler(const SequenceScheduler&) = delete;
  SequenceScheduler& operator=(const SequenceScheduler&) = delete;

  /// Starts a sequence owned by `owner`'s object and runs it to its first wait.
  SequenceHandle start(Component& owner, Sequence sequence);
  /// Step 4 of the frame: resumes, in start order, every sequence whose wait is over. Sequences
  /// started during the pass wait for the next one.
  void resumePass();

  void stop(SequenceSlot& slot);
  /// Takes note of the wait `slot` has just begun, so that a pass knows whether it may be due.
  void noteWait(const SequenceSlot& slot);
  void stopOwnedBy(const Component& owner);
  void stopOnObject(const SceneObject& object);
  void stopAll();

  /// Sequences that have not ended.
  int runningCount() const;

  /// Called at the start of every frame with the frame's scaled time and number; waits are
  /// measured against them (also for sequences started inside a physics step).
  void beginFrame(double time, std::int64_t frame) {
    now_ = time;
    frame_ = frame;
  }
  double now() const { return now_; }
  std::int64_t frame() const { return frame_; }

 private:
  bool ready(SequenceSlot& slot);
  void resume(SequenceSlot& slot);
  void finish(SequenceSlot& slot);
  void compact();

  Scene& scene_;
  std::vector<std::shared_ptr<SequenceSlot>> slots_;  // start order
  std::shared_ptr<SlotMemory> slotMemory_ = std::make_shared<SlotMemory>();
  double now_ = 0.0;
  std::int64_t frame_ = 0;
  bool inPass_ = false;
  bool anyFinished_ = false;
  // Most frames no timed wait is over: a pass looks at its sequences only when one may be. A
  // wait for the next frame or for a condition (or a time that is not a number) is looked at
  // every frame; timed waits give the earliest scaled time at which one of them can be over,
  // taken a little early so that the exact test decides (noted when each wait begins, gathered
  // again by every pass over the sequences).
  bool mustVisit_ = false;
  double earliestWake_ = 0.0;
};

}  // namespace engine
