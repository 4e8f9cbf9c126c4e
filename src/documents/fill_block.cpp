// Filling a column block with a repeated text.
#include "documents/fill_block.h"

#include <algorithm>

#include "config/translation.h"
#include "editor/line_cells.h"

namespace qv {

std::optional<std::string> AskFillText(const EditingContext& ctx) {
  Prompter& p = ctx.prompter ? *ctx.prompter : UserPrompter();
  auto answer = p.input(TranslatedText(11000, "Fill block"),
                        TranslatedText(11001, "Enter text to fill selected block with:"), "");
  if (!answer || answer->empty()) return std::nullopt;
  return answer;
}

namespace {

// The fill text's characters repeated until they take `width` cells; a wide character that
// would reach past the block leaves a blank instead.
std::string Pattern(std::string_view fill, int width, DisplayCharset cs) {
  std::string out;
  int cells = 0;
  for (int i = 0; cells < width;) {
    if (i >= static_cast<int>(fill.size())) i = 0;
    const DecodedChar d = DecodeAt(fill, i, cs);
    const int w = fill[static_cast<std::size_t>(i)] == '\t' ? 1 : CharCells(d.cp);
    if (cells + w > width) {
      out.append(static_cast<std::size_t>(width - cells), ' ');
      break;
    }
    out.append(fill.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(d.length)));
    cells += w;
    i += d.length;
  }
  return out;
}

}  // namespace

// The block is a range of screen cells: on every line it covers the characters whose first cell
// lies inside it, so no character is ever cut in two.
bool FillBlock(Editor& editor, std::string_view fill, const EditingContext& ctx) {
  if (ctx.locked || editor.readOnly() || fill.empty()) return false;
  if (editor.selectionMode() != SelectionMode::Column || !editor.selAvail()) return false;
  const CaretState before = editor.caretState();
  const auto cells = editor.columnBlockCells();
  const int width = cells.second - cells.first;
  if (width == 0) return false;
  const int anchorCell = editor.cellOf(Editor::toCoord(before.selAnchor));
  const int endCell = editor.cellOf(Editor::toCoord(before.selEnd));
  const std::string pattern = Pattern(fill, width, editor.displayCharset());

  const int first = editor.blockBegin().Line, last = editor.blockEnd().Line;
  std::string out;
  for (int l = first; l <= last; ++l) {
    std::string s(editor.line(l));
    const auto [from, to] = editor.columnBlockOnLine(l, cells);
    if (static_cast<int>(s.size()) < from) s.resize(static_cast<std::size_t>(from), ' ');
    const int end = std::min(to, static_cast<int>(s.size()));
    s.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(end - from), pattern);
    if (l > first) out += "\r\n";
    out += s;
  }
  editor.beginUndoBlock();
  editor.replaceRange({1, first}, {static_cast<int>(editor.line(last).size()) + 1, last}, out);
  editor.setColumnBlockCells(before.selAnchor.line + 1, anchorCell, before.selEnd.line + 1, endCell);
  editor.endUndoBlock();
  return true;
}

}  // namespace qv
