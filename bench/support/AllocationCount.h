#pragma once

// Counting heap allocations in a benchmark: every benchmark program replaces the global
// operator new with one that counts while a counter is alive. Counters do not nest.

namespace bench {

class AllocationCount {
 public:
  AllocationCount();
  ~AllocationCount();
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;

  /// Allocations made since this counter was created.
  long count() const;
};

}  // namespace bench
