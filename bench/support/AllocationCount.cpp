#include "AllocationCount.h"

#include <cstdlib>
#include <new>

namespace {
bool gCounting = false;
long gAllocations = 0;
}  // namespace

// Kept in a file of its own so that no benchmark sees the allocation and its release inlined
// together (the compiler then warns about a new matched with free).
void* operator new(std::size_t size) {
  if (gCounting) ++gAllocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace bench {

AllocationCount::AllocationCount() {
  gAllocations = 0;
  gCounting = true;
}

AllocationCount::~AllocationCount() {
  gCounting = false;
}

long AllocationCount::count() const {
  return gAllocations;
}

}  // namespace bench
