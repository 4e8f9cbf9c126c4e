// Searching one file (or one document's text) for a phrase: reading it in one piece, telling
// text from other files, and turning hit offsets into results with line, column and line text.
#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "search/find_text_result.h"
#include "search/phrase_search.h"

namespace qv {

struct FileOutcome {
  enum class Kind {
    Searched,
    NotText,     // a zero byte in the first block, or no regular file
    Unreadable,  // could not be opened or read (vanished, no permission, ...)
  };
  Kind kind = Kind::Searched;
  std::string problem;  // why, for Unreadable
  std::vector<TFindTextResult> hits;
};

// Limits that keep one file from exhausting memory.
inline constexpr std::size_t kTextProbeBytes = 64 * 1024;      // the "first block"
inline constexpr std::size_t kMaxResultLineText = 4096;         // bytes of a line kept with a hit
inline constexpr std::size_t kWholeTextLimit = 256u << 20;      // larger texts are joined in pieces
inline constexpr std::size_t kJoinPiece = 64u << 20;

class FileSearcher {
 public:
  // The phrase must be set; each worker thread has its own searcher.
  explicit FileSearcher(PhraseSearch phrase) : phrase_(std::move(phrase)) {}

  // takeHit is asked before each hit is kept, with the bytes it will hold; false stops this file
  // (the caller's limit or Cancel).
  using HitGate = std::function<bool(std::size_t bytes)>;

  FileOutcome SearchFile(const std::string& path, const HitGate& takeHit);
  // A document's whole text, lines already joined by CR LF.
  FileOutcome SearchText(const std::string& name, std::string_view text, const HitGate& takeHit);

 private:
  // Searches a text whose line ends are LF or CR LF, the lines numbered from firstLine.
  void Scan(const std::string& name, std::string_view text, std::size_t firstLine,
            const HitGate& takeHit, FileOutcome& out);
  void SearchBytes(const std::string& name, std::string_view bytes, const HitGate& takeHit,
                   FileOutcome& out);

  PhraseSearch phrase_;
  std::string buffer_;  // file bytes, reused
  std::string joined_;  // the CR LF form, reused
};

}  // namespace qv
