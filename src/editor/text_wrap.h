// Soft-wrap layout: where the display rows of a line start for a given width in cells, and an
// index of the rows of long lines so that moving by rows near the end of a huge line does not
// wrap it again from its start.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "editor/display_charset.h"

namespace qv {

class TextBuffer;
struct BufferChange;

// 0-based byte columns at which each display row starts (the first is always 0). Rows break
// after the last blank that fits, or hard at the width when a row holds no blank; a wide
// character that does not fit starts the next row. Tab stops count from the row's start.
std::vector<int> wrapRows(std::string_view line, int width, int tabWidth, DisplayCharset cs);
// Every byte one character (Windows-1252).
std::vector<int> wrapRows(std::string_view line, int width, int tabWidth);

// Index of the row holding column col; a column on a row boundary belongs to the later row.
int rowOfColumn(const std::vector<int>& rows, int col);

// How lines are wrapped; a change of any of these wraps every line again.
struct WrapLayout {
  int width = 80;
  int tabWidth = 8;
  DisplayCharset charset = DisplayCharset::Utf8;
  bool operator==(const WrapLayout&) const = default;
};

// The rows of the long lines of one buffer, kept across edits: an edit inside a long line wraps
// it again only from a little before the edit until the rows meet the old ones again. Short lines
// are wrapped afresh on every request: that costs less than keeping them.
class WrapIndex {
 public:
  explicit WrapIndex(const TextBuffer& buffer);
  ~WrapIndex();
  WrapIndex(const WrapIndex&) = delete;
  WrapIndex& operator=(const WrapIndex&) = delete;

  // Row starts of line line0 under the layout. The reference stays valid until the next call.
  const std::vector<int>& rows(int line0, const WrapLayout& layout);

  // The buffer's owner brackets a replacement of bytes [from, to) of one line by `length` bytes
  // without a line break with these calls, so the index keeps the rows before the edit.
  void beginLineEdit(int line0);
  void endLineEdit(int line0, int from, int to, int length);
  // Follows the buffer's changes (the owner forwards them).
  void linesReplaced(const BufferChange& c);

  // Bytes wrapped since construction (what moving and editing cost).
  std::int64_t bytesWrapped() const { return bytesWrapped_; }

  static constexpr int kIndexedFrom = 4096;  // lines shorter than this are not kept

 private:
  struct Entry {
    int line = -1;
    WrapLayout layout;
    std::vector<int> starts;
    // An edit not yet worked in: old bytes [from, oldTo) became [from, from + newLength).
    bool pending = false;
    int from = 0;
    int oldTo = 0;
    int newLength = 0;
    std::uint64_t used = 0;
  };
  void update(Entry& e, std::string_view text);

  const TextBuffer& buffer_;
  std::vector<Entry> entries_;  // a few long lines, the least recently used replaced first
  std::vector<int> scratch_;    // rows of the last short line asked for
  std::uint64_t clock_ = 0;
  int editingLine_ = -1;  // between beginLineEdit and endLineEdit
  std::int64_t bytesWrapped_ = 0;
};

}  // namespace qv
