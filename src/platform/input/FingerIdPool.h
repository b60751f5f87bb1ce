#pragma once

// The finger ids of the touches on the screen: each new finger gets the lowest id no finger
// holds, as phones number their pointers (the first finger on an empty screen gets 0).

#include <cstdint>
#include <vector>

namespace engine {

class FingerIdPool {
 public:
  /// The lowest id not held, now held. Takes one step a level of a tree of 64-bit words (at most
  /// six levels for any int), not a search over the fingers down.
  int acquire();
  /// Frees `id` (acquired before) for the next finger.
  void release(int id);
  /// Frees every id.
  void clear() { levels_.clear(); }

 private:
  // levels_[0] bit i: id i is held. levels_[k] bit j: word j of level k - 1 is full. The last
  // level is one word.
  std::vector<std::vector<std::uint64_t>> levels_;
};

}  // namespace engine
