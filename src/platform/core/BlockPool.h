#pragma once

// Memory for scene objects and components. A scene holds thousands of them, made together at its
// load and gone together at its end: they are carved from large slabs in blocks of a few sizes
// and kept on free lists, so that freeing a whole scene is a pass of list pushes instead of as
// many trips through the general allocator (whose frees, coalescing neighbours one by one, grew
// faster than the scene), and the next scene is made from the same slabs. Only the main loop's
// thread uses it.
//
// Under the address sanitizer the objects and components take their blocks from the general
// allocator, so that a use after free of one is still caught there.

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class BlockPool {
 public:
  static constexpr std::size_t kGrain = alignof(std::max_align_t);
  static constexpr std::size_t kLargest = 1024;  // larger blocks come from the general allocator
  static constexpr std::size_t kSlab = 64 * 1024;

  /// A block of at least `size` bytes, aligned for any ordinary type.
  void* allocate(std::size_t size);
  /// Takes back a block from allocate(size), given with that same size.
  void release(void* block, std::size_t size) noexcept;
  /// Slabs taken from the general allocator so far.
  std::size_t slabCount() const { return slabs_.size(); }

  /// The pool of scene objects and components; it lives as long as the program (objects of
  /// static lifetime may give their blocks back after main returns).
  static BlockPool& scene();

 private:
  static constexpr std::size_t kClasses = kLargest / kGrain;
  struct FreeBlock {
    FreeBlock* next;
  };
  static std::size_t classOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

  std::array<FreeBlock*, kClasses> free_{};
  std::array<char*, kClasses> cursor_{};
  std::array<char*, kClasses> end_{};
  std::vector<std::unique_ptr<char[]>> slabs_;
};

#if defined(__SANITIZE_ADDRESS__)
#define LIANA_BLOCKPOOL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LIANA_BLOCKPOOL_SANITIZED 1
#endif
#endif

namespace blockpool {

#if defined(LIANA_BLOCKPOOL_SANITIZED)
inline void* allocate(std::size_t size) {
  return ::operator new(size);
}
inline void release(void* block, std::size_t) noexcept {
  ::operator delete(block);
}
#else
inline void* allocate(std::size_t size) {
  return BlockPool::scene().allocate(size);
}
inline void release(void* block, std::size_t size) noexcept {
  BlockPool::scene().release(block, size);
}
#endif

/// A standard allocator over the scene block pool, for the small containers and shared blocks
/// that each object and component owns (its lifetime flag, its lists of children and
/// components): freed by the thousand at a scene's end, they were the general allocator's small
/// chunks whose frees and coalescing grew faster than the scene. Its blocks may outlive a scene
/// (a handle kept after it), as the pool lives as long as the program.
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}
  static_assert(alignof(T) <= BlockPool::kGrain, "the pool's blocks are aligned to kGrain");
  T* allocate(std::size_t n) { return static_cast<T*>(blockpool::allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { blockpool::release(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

/// A list whose room comes from the scene block pool.
template <class T>
using PoolVector = std::vector<T, PoolAllocator<T>>;

}  // namespace blockpool

}  // namespace engine
