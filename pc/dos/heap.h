// The far heap: blocks of up to 64 KB out of the PC's free conventional memory.
#pragma once

#include <cstddef>
#include <map>
#include <memory>

namespace pc {

class Heap {
 public:
  // What DOS leaves free for a program of the tool's size.
  static constexpr std::size_t kDefaultFree = 480 * 1024;
  static constexpr std::size_t kMaxBlock = 65536;

  explicit Heap(std::size_t free_bytes = kDefaultFree) : free_(free_bytes) {}

  // A block, or nullptr when the heap cannot give it.
  void* allocate(std::size_t size);
  // Frees a block from allocate(); nullptr is ignored.
  void free(void* block);

  std::size_t blocks() const { return blocks_.size(); }
  // Tests: the next `count` allocations succeed, the one after fails (and all after it, until
  // cleared with a negative count).
  void fail_after(int count) { fail_after_ = count; }

 private:
  std::size_t free_;
  int fail_after_ = -1;
  std::map<void*, std::pair<std::unique_ptr<unsigned char[]>, std::size_t>> blocks_;
};

}  // namespace pc
