#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

class SequenceScheduler;
struct SequenceSlot;

/// Awaitables of a timed sequence. Use them as `co_await wait(0.3f)`, `co_await nextFrame()`,
/// `co_await until([&] { return done; })` inside a function returning `Sequence`.
struct WaitSeconds {
  float seconds;
};
struct NextFrame {};
struct WaitUntil {
  std::function<bool()> predicate;
};

/// Waits `seconds` of scaled game time. The sequence resumes in the resume pass of the first
/// frame at which the scaled time elapsed since the wait began reaches `seconds` (a tolerance
/// of 1e-5 s absorbs float rounding, so 0.3 s at 60 frames a second is exactly 18 frames). Never
/// resumes in the same frame's pass that suspended it. Stops counting while the time scale is 0.
inline WaitSeconds wait(float seconds) {
  return {seconds};
}
/// Waits until the resume pass of the next frame.
inline NextFrame nextFrame() {
  return {};
}
/// Continues at once if the predicate holds, otherwise tests it in every following resume pass.
inline WaitUntil until(std::function<bool()> predicate) {
  return {std::move(predicate)};
}

/// A timed sequence: a C++20 coroutine started by a component with `startSequence`. It runs
/// synchronously up to its first wait, then resumes in step 4 of the frame, in start order.
/// It ends when it returns, or when its object is deactivated or destroyed; it keeps running
/// while its component is disabled. An exception escaping it is logged with the component's type
/// and object name, and the sequence ends.
class Sequence {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    SequenceSlot* slot = nullptr;  // bookkeeping owned by the scheduler once started

    // Coroutine frames come from a free list of recycled blocks (by size, in 64-byte steps):
    // sequences start again and again (every attack cycle, every take-off), and starting one
    // should not go to the heap once a frame of its size has been used before.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }

    struct Awaiter {
      promise_type* promise;
      int kind;  // 0 seconds, 1 next frame, 2 until
      float seconds = 0.0f;
      std::function<bool()> predicate;
      bool await_ready();
      void await_suspend(Handle h);
      void await_resume() const noexcept {}
    };
    Awaiter await_transform(WaitSeconds w) { return {this, 0, w.seconds, {}}; }
    Awaiter await_transform(NextFrame) { return {this, 1, 0.0f, {}}; }
    Awaiter await_transform(WaitUntil w) { return {this, 2, 0.0f, std::move(w.predicate)}; }

    std::exception_ptr exception;
  };

  Sequence() = default;
  Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      destroy();
      handle_ = o.handle_;
      o.handle_ = nullptr;
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { destroy(); }

  /// Hands the coroutine over to the scheduler.
  Handle release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

 private:
  explicit Sequence(Handle h) : handle_(h) {}
  void destroy() {
    if (handle_) handle_.destroy();
    handle_ = nullptr;
  }
  Handle handle_;
};

/// A handle to a started sequence; reads as not running once it has ended for any reason.
class SequenceHandle {
 public:
  SequenceHandle() = default;
  explicit SequenceHandle(std::weak_ptr<SequenceSlot> slot) : slot_(std::move(slot)) {}
  bool running() const;
  /// Ends the sequence where it waits; it does not resume again.
  void stop();

 private:
  std::weak_ptr<SequenceSlot> slot_;
};

}  // namespace engine
