// A touch storm through the engine's input step: N fingers come down in one frame and lift in
// the next (and are gone the frame after). Each finger's id is handed out in constant time, so
// the time per finger stays flat as N grows.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/input/Input.h"

namespace {

/// Every frame's events at once: downs on odd frames, lifts on even ones.
class Storm : public engine::InputSource {
 public:
  explicit Storm(int fingers) : fingers_(fingers) {}
  void poll(std::int64_t frame, std::vector<engine::InputEvent>& out) override {
    const bool down = frame % 2 == 1;
    for (int f = 0; f < fingers_; ++f) {
      engine::InputEvent e;
      e.type = down ? engine::InputEvent::Type::FingerDown : engine::InputEvent::Type::FingerUp;
      e.finger = f;
      e.position = {static_cast<float>(f % 1280), static_cast<float>(f % 720)};
      e.hasPosition = down;
      out.push_back(e);
    }
  }

 private:
  int fingers_;
};

void BM_FingersDownAndUp(benchmark::State& state) {
  const int fingers = static_cast<int>(state.range(0));
  engine::Input input;
  input.setSource(std::make_unique<Storm>(fingers));
  std::int64_t frame = 0;
  for (auto _ : state) {
    input.update(++frame);
    input.update(++frame);
    benchmark::DoNotOptimize(input.touchCount());
  }
  state.SetItemsProcessed(state.iterations() * fingers);
}
BENCHMARK(BM_FingersDownAndUp)->RangeMultiplier(4)->Range(10, 3200);

}  // namespace

BENCHMARK_MAIN();
