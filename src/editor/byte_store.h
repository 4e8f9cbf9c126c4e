// One allocation of bytes that a text buffer can take over without copying.
#pragma once
#include <cstddef>
#include <string_view>

namespace qv {

// Growable, uninitialised bytes in a single allocation. Large stores ask the kernel for huge
// pages, so filling them costs a few page faults instead of one per 4 KB, and they are freed in
// one piece.
class ByteStore {
 public:
  ByteStore() = default;
  explicit ByteStore(std::size_t capacity) { reserve(capacity); }
  ~ByteStore();
  ByteStore(ByteStore&& other) noexcept;
  ByteStore& operator=(ByteStore&& other) noexcept;
  ByteStore(const ByteStore&) = delete;
  ByteStore& operator=(const ByteStore&) = delete;

  char* data() { return data_; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  std::string_view view() const { return {data_, size_}; }

  // False when the memory cannot be had; the store is unchanged then.
  bool reserve(std::size_t capacity);
  // Size within the capacity; new bytes are not initialised.
  void setSize(std::size_t size) { size_ = size < capacity_ ? size : capacity_; }
  bool append(std::string_view bytes);
  // Gives back capacity beyond the size.
  void shrinkToFit();

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace qv
