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
  double now_ = 0.0;
  std::int64_t frame_ = 0;
  bool inPass_ = false;
  bool anyFinished_ = false;
};

}  // namespace engine
