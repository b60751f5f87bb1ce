// The block pool behind scene objects and components: blocks never overlap, come back for reuse
// in their own size class only, and sizes beyond the pool's pass through to the allocator.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/BlockPool.h"

namespace {

using engine::BlockPool;

struct Block {
  void* p;
  std::size_t size;
};

TEST(BlockPool, BlocksOfEverySizeNeverOverlapAndAreAligned) {
  BlockPool pool;
  std::vector<Block> blocks;
  // Enough of each size to need several slabs.
  for (std::size_t size : {1u, 16u, 17u, 100u, 512u, 1024u, 1025u, 5000u}) {
    for (int i = 0; i < 300; ++i) blocks.push_back({pool.allocate(size), size});
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i].p) % alignof(std::max_align_t), 0u);
    std::memset(blocks[i].p, static_cast<int>(i & 0xff), blocks[i].size);
  }
  std::vector<Block> sorted = blocks;
  std::sort(sorted.begin(), sorted.end(), [](const Block& a, const Block& b) { return a.p < b.p; });
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    const auto* prevEnd = static_cast<const char*>(sorted[i - 1].p) + sorted[i - 1].size;
    EXPECT_LE(prevEnd, static_cast<const char*>(sorted[i].p));
  }
  // Each block still holds what was written into it.
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const auto* bytes = static_cast<const unsigned char*>(blocks[i].p);
    EXPECT_EQ(bytes[blocks[i].size - 1], static_cast<unsigned char>(i & 0xff));
  }
  for (const Block& b : blocks) pool.release(b.p, b.size);
}

TEST(BlockPool, AReleasedBlockIsReusedForItsSizeClassOnlyAndTheSlabsAreKept) {
  BlockPool pool;
  void* a = pool.allocate(40);  // the 48-byte class
  void* b = pool.allocate(200);
  pool.release(a, 40);
  EXPECT_NE(pool.allocate(100), a);  // another class
  EXPECT_EQ(pool.allocate(48), a);   // the same class, the block given back last
  pool.release(b, 200);

  // A scene's worth made, freed and made again takes no new slab the second time.
  std::vector<void*> scene;
  for (int i = 0; i < 5000; ++i) scene.push_back(pool.allocate(64));
  const std::size_t slabs = pool.slabCount();
  for (void* p : scene) pool.release(p, 64);
  scene.clear();
  for (int i = 0; i < 5000; ++i) scene.push_back(pool.allocate(64));
  EXPECT_EQ(pool.slabCount(), slabs);
  for (void* p : scene) pool.release(p, 64);
}

}  // namespace
