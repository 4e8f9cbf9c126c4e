// Large stores come from the C allocator (which maps them, so growing moves no bytes) with huge
// pages asked for.
#include "editor/byte_store.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace qv {

namespace {
// Stores from 4 MB (4u << 20 bytes) up get the huge-page advice; smaller ones are left to the
// allocator's defaults.
constexpr std::size_t kHugeFrom = 4u << 20;

// Advises only the whole pages inside the block: with 4096-byte pages, p = 0x1010 and n = 0x5000
// give the range 0x2000..0x6000, leaving out the partial pages at both ends.
void adviseHuge(char* p, std::size_t n) {
#ifdef MADV_HUGEPAGE
  if (n < kHugeFrom) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = (reinterpret_cast<std::uintptr_t>(p) + page - 1) / page * page;
  const auto end = (reinterpret_cast<std::uintptr_t>(p) + n) / page * page;
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)p;
  (void)n;
#endif
}
}  // namespace

ByteStore::~ByteStore() { std::free(data_); }

ByteStore::ByteStore(ByteStore&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

ByteStore& ByteStore::operator=(ByteStore&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

// On failure realloc keeps the old block, so the store stays as it was; on success the bytes up to
// the size are kept.
bool ByteStore::reserve(std::size_t capacity) {
  if (capacity <= capacity_) return true;
  char* p = static_cast<char*>(std::realloc(data_, capacity));
  if (!p) return false;
  data_ = p;
  capacity_ = capacity;
  adviseHuge(data_, capacity_);
  return true;
}

// Growth is at least half the capacity again: with capacity 100 and size 100, appending 10 bytes
// reserves 150, so runs of small appends realloc rarely.
bool ByteStore::append(std::string_view bytes) {
  if (size_ + bytes.size() > capacity_ && !reserve(std::max(size_ + bytes.size(), capacity_ + capacity_ / 2)))
    return false;
  if (!bytes.empty()) std::memcpy(data_ + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
  return true;
}

// A failed shrink keeps the larger block, which stays valid; an empty store is freed, so data()
// becomes nullptr.
void ByteStore::shrinkToFit() {
  if (size_ == capacity_) return;
  if (size_ == 0) {
    std::free(data_);
    data_ = nullptr;
    capacity_ = 0;
    return;
  }
  if (char* p = static_cast<char*>(std::realloc(data_, size_))) {
    data_ = p;
    capacity_ = size_;
  }
}

}  // namespace qv
