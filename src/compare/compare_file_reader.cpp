/*
 * Reads a file for comparison: it checks that the file exists, is regular and is not too large,
 * then reads it in 8 MiB pieces into one buffer. Text whose detected format is a marked one is
 * decoded; any other text is returned as read. Every failure returns its status with empty text,
 * while success keeps the default status Ok.
 */
#include "compare/compare_file_reader.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "documents/text_format.h"

namespace qv {

namespace fs = std::filesystem;

CompareFileText ReadFileForCompare(const std::string& name, const std::atomic<bool>* stop) {
  CompareFileText out;
  std::error_code ec;
  const fs::file_status status = fs::status(name, ec);
  if (!fs::exists(status)) return {CompareReadStatus::Missing, {}};
  if (!fs::is_regular_file(status)) return {CompareReadStatus::Unreadable, {}};
  const std::uintmax_t size = fs::file_size(name, ec);
  if (ec) return {CompareReadStatus::Unreadable, {}};
  if (size > kMaxCompareFileBytes) return {CompareReadStatus::TooLarge, {}};
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(name.c_str(), "rb"), &std::fclose);
  if (!file) return {CompareReadStatus::Unreadable, {}};
  std::string bytes;
  bytes.resize(size);
  constexpr std::size_t kPiece = 8 << 20;
  std::size_t got = 0;
  while (got < size) {
    // The stop flag is checked before each piece, so a raised flag gives Stopped with no text,
    // even partway through.
    if (stop && stop->load(std::memory_order_relaxed)) return {CompareReadStatus::Stopped, {}};
    const std::size_t want = std::min<std::size_t>(kPiece, size - got);
    const std::size_t n = std::fread(bytes.data() + got, 1, want, file.get());
    got += n;
    if (n < want) break;  // the file shrank meanwhile: compare what is there
  }
  if (std::ferror(file.get())) return {CompareReadStatus::Unreadable, {}};
  // Cuts the buffer down to the bytes read when the file shrank during reading.
  bytes.resize(got);
  const TTextFormat format =
      DetectTextFormatFromSample(std::string_view(bytes).substr(0, kDetectSampleSize));
  if (!IsMarkedFormat(format)) {
    out.text = std::move(bytes);
    return out;
  }
  auto decoded = DecodeMarkedText(bytes, format);
  if (!decoded) return {CompareReadStatus::Unreadable, {}};
  // The raw bytes are released once decoded, before the decoded text is handed out.
  bytes = std::string();
  out.text = std::move(decoded->text);
  return out;
}

}  // namespace qv
