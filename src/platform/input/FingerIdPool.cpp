#include "platform/input/FingerIdPool.h"

#include <bit>
#include <cstddef>

namespace engine {

namespace {

constexpr std::uint64_t kFull = ~std::uint64_t{0};

std::uint64_t& wordAt(std::vector<std::uint64_t>& level, std::size_t index) {
  if (index >= level.size()) level.resize(index + 1, 0);
  return level[index];
}

}  // namespace

int FingerIdPool::acquire() {
  if (levels_.empty()) levels_.push_back({0});
  // All ids under the top word held: one level more, whose first child is that full word.
  if (levels_.back()[0] == kFull) levels_.push_back({1});
  std::size_t index = 0;
  for (std::size_t l = levels_.size(); l-- > 0;) {
    const std::uint64_t word = wordAt(levels_[l], index);
    index = index * 64 + static_cast<std::size_t>(std::countr_one(word));
  }
  const auto id = index;
  // Mark the id, and each word that became full in the level above.
  for (std::size_t l = 0; l < levels_.size(); ++l) {
    std::uint64_t& word = wordAt(levels_[l], index / 64);
    word |= std::uint64_t{1} << (index % 64);
    if (word != kFull) break;
    index /= 64;
  }
  return static_cast<int>(id);
}

void FingerIdPool::release(int id) {
  if (id < 0) return;
  auto index = static_cast<std::size_t>(id);
  for (std::size_t l = 0; l < levels_.size(); ++l) {
    if (index / 64 >= levels_[l].size()) return;
    std::uint64_t& word = levels_[l][index / 64];
    const bool wasFull = word == kFull;
    word &= ~(std::uint64_t{1} << (index % 64));
    if (!wasFull) break;  // the levels above never counted this word as full
    index /= 64;
  }
}

}  // namespace engine
