/*
 * Serves blocks from host memory but charges them against a fixed number of free bytes, keeping
 * each block's size so that freeing gives back exactly that much.
 */
#include "pc/dos/heap.h"

namespace pc {

void* Heap::allocate(std::size_t size) {
  if (fail_after_ == 0) return nullptr;
  if (size == 0 || size > kMaxBlock || size > free_) return nullptr;
  // Refused requests do not use up the count.
  if (fail_after_ > 0) --fail_after_;
  auto block = std::make_unique<unsigned char[]>(size);
  void* p = block.get();
  blocks_.emplace(p, std::make_pair(std::move(block), size));
  free_ -= size;
  return p;
}

void Heap::free(void* block) {
  auto it = blocks_.find(block);
  if (it == blocks_.end()) return;
  free_ += it->second.second;
  blocks_.erase(it);
}

}  // namespace pc
