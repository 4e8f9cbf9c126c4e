// Reads a file from disk for a comparison: the text as a document would hold it (UTF-16 files
// decoded to UTF-8, a UTF-8 mark dropped), in pieces, so reading a huge file can be stopped.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

namespace qv {

enum class CompareReadStatus : std::uint8_t { Ok, Missing, Unreadable, TooLarge, Stopped };

struct CompareFileText {
  CompareReadStatus status = CompareReadStatus::Ok;
  std::string text;
};

// Files larger than this are refused, as documents refuse them.
inline constexpr std::uint64_t kMaxCompareFileBytes = 0x7FFFFFFF;

CompareFileText ReadFileForCompare(const std::string& name, const std::atomic<bool>* stop = nullptr);

}  // namespace qv
