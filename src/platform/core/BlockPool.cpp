/*
 * Serves small blocks from per-size free lists first, then by advancing a cursor through a slab;
 * released blocks return to their list, never to the slab.
 */
#include "platform/core/BlockPool.h"

#include <new>

namespace engine {

BlockPool& BlockPool::scene() {
  static BlockPool* const pool = new BlockPool;
  return *pool;
}

void* BlockPool::allocate(std::size_t size) {
  if (size == 0 || size > kLargest) return ::operator new(size);
  const std::size_t k = classOf(size);
  if (FreeBlock* b = free_[k]) {
    free_[k] = b->next;
    return b;
  }
  // With a 16-byte grain, a request for 20 bytes falls in class 1 and takes 32.
  const std::size_t block = (k + 1) * kGrain;
  if (cursor_[k] == nullptr || end_[k] - cursor_[k] < static_cast<std::ptrdiff_t>(block)) {
    slabs_.push_back(std::make_unique<char[]>(kSlab));
    cursor_[k] = slabs_.back().get();
    end_[k] = cursor_[k] + kSlab;
  }
  void* b = cursor_[k];
  cursor_[k] += block;
  return b;
}

void BlockPool::release(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  if (size == 0 || size > kLargest) {
    ::operator delete(block);
    return;
  }
  // A different size here would file the block under the wrong class.
  const std::size_t k = classOf(size);
  auto* b = static_cast<FreeBlock*>(block);
  b->next = free_[k];
  free_[k] = b;
}

}  // namespace engine
