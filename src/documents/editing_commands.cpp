// The program's own editor commands, their keys, and the typing aids around the control.
#include "documents/editing_commands.h"

#include <charconv>
#include <ctime>
#include <memory>
#include <vector>

#include "config/editor_cfg.h"
#include "config/hourglass.h"
#include "config/translation.h"
#include "documents/block_indent.h"
#include "documents/fill_block.h"
#include "documents/reformat.h"
#include "documents/sort_lines.h"
#include "documents/toggle_comment.h"
#include "highlight/highlighter_table.h"

namespace qv {

namespace {

// Questions go to the context's prompter when one is set, otherwise to the program-wide
// UserPrompter().
Prompter& PrompterOf(const EditingContext& ctx) { return ctx.prompter ? *ctx.prompter : UserPrompter(); }

// Every command that changes text checks this first: the document must not be locked and the
// control must not be read-only.
bool Unlocked(const Editor& editor, const EditingContext& ctx) { return !ctx.locked && !editor.readOnly(); }

// A whole number with optional blanks around it; nothing for anything else.
std::optional<int> ParseInteger(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  // The sign is dropped because std::from_chars does not accept a leading '+'; " +12 " becomes
  // "12", which gives 12, while "-5" still gives -5.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // An empty string, a value out of int range, or trailing characters give nothing: for "12a" the
  // parse stops at 'a', so the end does not match.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

void CenterCaretLine(Editor& editor) {
  editor.setTopLine(std::max(1, editor.caretXY().Line - editor.linesInWindow() / 2));
}

// One program command and the key with its shift state that runs it.
struct Binding {
  EditorCommand command;
  std::uint16_t key;
  std::uint8_t shift;
};

constexpr std::uint8_t kCtrlShift = ssCtrl | ssShift;

// In ApplyProgramKeyBindings each key here is removed from the control before it is added, so the
// program command replaces whatever the control had bound to that key.
constexpr Binding kProgramBindings[] = {
    {ecLoCase, vk::function(5), ssCtrl},
    {ecUpCase, vk::function(5), ssAlt},
    {ecToggleCaseCmd, vk::function(5), ssNone},
    {ecGoToLine, vk::letter('G'), ssCtrl},
    {ecReformatParagraph, vk::letter('B'), ssCtrl},
    {ecToggleSelectionMode, vk::letter('L'), ssCtrl},
    {ecFind, vk::letter('F'), ssCtrl},
    {ecFindNext, vk::function(3), ssNone},
    {ecFindPrevious, vk::function(3), ssShift},
    {ecSortBlock, vk::function(2), ssShift},
    {ecFillBlock, vk::letter('I'), ssCtrl},
    {ecToggleCommentBlock, vk::letter('C'), kCtrlShift},
    {ecSelTextInBraces, vk::letter('M'), kCtrlShift},
    {ecInsertTimeStamp, vk::letter('T'), kCtrlShift},
    {ecMatchBracket, vk::letter('M'), ssCtrl},
    {ecAutoCompletion, vk::letter('J'), ssCtrl},
};

struct Key {
  std::uint16_t key;
  std::uint8_t shift;
};

// These keys are taken from the control. Shift+Back and Shift+Return are handled by
// Document::HandleKey instead, and Ctrl+M and Ctrl+Shift+C are bound again from kProgramBindings.
constexpr Key kRemovedKeys[] = {
    {vk::Back, ssShift},          {vk::Return, ssShift},        {vk::letter('M'), ssCtrl},
    {vk::F1, ssNone},             {vk::letter('N'), ssCtrl},    {vk::letter('N'), kCtrlShift},
    {vk::letter('C'), kCtrlShift}, {vk::letter('L'), kCtrlShift}, {vk::letter('B'), kCtrlShift},
};

}  // namespace

// The names table is indexed by the command's offset from kProgramCommandFirst. Commands outside
// the program range have no name.
std::optional<std::string_view> ProgramCommandName(EditorCommand command) {
  if (command < kProgramCommandFirst || command > kProgramCommandLast) return std::nullopt;
  return kProgramCommandNames[static_cast<std::size_t>(CommandNumber(command) - CommandNumber(kProgramCommandFirst))];
}

std::optional<EditorCommand> ProgramCommandFromName(std::string_view name) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < kProgramCommandNames.size(); ++i) {
    std::string_view n = kProgramCommandNames[i];
    // The sizes are compared first, then the characters with ASCII case folded. The matching index
    // plus kProgramCommandFirst's number gives the command, the reverse of ProgramCommandName.
    if (n.size() == name.size() &&
        std::equal(n.begin(), n.end(), name.begin(), [&](char a, char b) { return lower(a) == lower(b); }))
      return CommandOfNumber(CommandNumber(kProgramCommandFirst) + static_cast<std::int32_t>(i));
  }
  return std::nullopt;
}

// All removals run first, so a key that appears in both tables (Ctrl+M, Ctrl+Shift+C) ends up
// bound to its program command.
void ApplyProgramKeyBindings(KeyStrokes& keys) {
  for (const Key& k : kRemovedKeys) keys.remove(k.key, k.shift);
  for (const Binding& b : kProgramBindings) {
    keys.remove(b.key, b.shift);
    keys.add(b.command, b.key, b.shift);
  }
}

// Without a highlighter entry, hasHighlighter stays false and the comment and block strings keep
// their defaults. The tab width is held at 1 or more.
EditingContext MakeEditingContext(const THighLighter* entry, const TEditorCfg& cfg, bool showRightMargin) {
  EditingContext ctx;
  if (entry) {
    ctx.hasHighlighter = true;
    ctx.commentBeg = entry->blockCommentBeg;
    ctx.commentEnd = entry->blockCommentEnd;
    ctx.lineComment = entry->lineComment;
    ctx.blockBegStr = entry->blockBegStr;
    ctx.blockEndStr = entry->blockEndStr;
    ctx.blockAutoindent = entry->blockAutoindent;
  }
  ctx.rightEdge = cfg.RightEdge;
  ctx.tabWidth = std::max(1, cfg.TabWidth);
  ctx.cBlockIndent = cfg.CBlockIndent;
  ctx.tabsMode = cfg.TabsMode;
  ctx.showRightMargin = showRightMargin;
  return ctx;
}

void GoToLine(Editor& editor, const EditingContext& ctx) {
  int last = ctx.memory ? ctx.memory->lastGoToLine : 1;
  auto answer = PrompterOf(ctx).input(TranslatedText(3020, "Go to"), TranslatedText(3021, "Go to line:"),
                                      std::to_string(last));
  if (!answer) return;
  auto n = ParseInteger(*answer);
  if (!n) return;
  if (ctx.memory) ctx.memory->lastGoToLine = *n;
  const int line = std::clamp(*n, 1, editor.lineCount());
  // The caret keeps its column and only changes line.
  editor.setCaretXY({editor.caretXY().Char, line});
  CenterCaretLine(editor);
}

void ToggleSelectionMode(Editor& editor) {
  editor.setSelectionMode(editor.selectionMode() == SelectionMode::Normal ? SelectionMode::Column
                                                                          : SelectionMode::Normal);
}

bool IsBracket(char c) { return std::string_view("()<>[]{}").find(c) != std::string_view::npos; }

// This acts only when the caret is on a bracket. ecMatchBracket moves the caret to the partner
// bracket, and the selection runs from just after the earlier bracket to the later one. For
// "(abc)" with the caret at 1 and the partner at 5, it is {2,1} to {5,1}, which is "abc". If the
// caret did not move, nothing is selected.
void SelectTextBetweenBrackets(Editor& editor) {
  if (!IsBracket(editor.charAtCaret())) return;
  const BufferCoord before = editor.caretXY();
  editor.executeCommand(ecMatchBracket);
  const BufferCoord after = editor.caretXY();
  if (before < after) editor.setSelection({before.Char + 1, before.Line}, after);
  else if (after < before) editor.setSelection({after.Char + 1, after.Line}, before);
}

std::string LocalTimeStampText() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[128];
  // "%x %X" gives the locale's date and time. strftime returns 0 when the text does not fit, so
  // the stamp is then empty.
  const std::size_t n = std::strftime(buf, sizeof buf, "%x %X", &tm);
  return std::string(buf, n);
}

void InsertTimeStamp(Editor& editor, const EditingContext& ctx) {
  if (!Unlocked(editor, ctx)) return;
  // A timeStamp hook in the context takes precedence over the local clock. The text replaces the
  // selection or is inserted at the caret.
  editor.setSelText(ctx.timeStamp ? ctx.timeStamp() : LocalTimeStampText());
}

bool ConvertTabs(Editor& editor, bool toSpaces, std::optional<int> width, const EditingContext& ctx) {
  if (!Unlocked(editor, ctx)) return false;
  if (!width) {
    auto answer = PrompterOf(ctx).input(TranslatedText(1020, "Tab Conversion"), TranslatedText(1021, "Tab width:"),
                                        std::to_string(ctx.tabWidth));
    // Cancelling the question returns false without converting anything.
    if (!answer) return false;
    width = ParseInteger(*answer);
  }
  // Widths no editor can use count as the configured one.
  const int w = width && *width >= 1 && *width <= 256 ? *width : ctx.tabWidth;
  // Widths that are unparsable or outside 1 to 256 fall back to the configured width, so both "0"
  // and "300" use ctx.tabWidth.
  return editor.convertTabsAndSpaces(toSpaces, w);
}

CommandOutcome ExecuteEditingCommand(Editor& editor, EditorCommand command, const CommandData& data,
                                     const EditingContext& ctx) {
  // handled starts true, and only the default case clears it, so the caller passes unknown program
  // commands on to its other handler.
  CommandOutcome out;
  out.handled = true;
  switch (command) {
    case ecGoToLine: GoToLine(editor, ctx); break;
    case ecReformatParagraph: ReformatParagraph(editor, ctx); break;
    case ecToggleSelectionMode: ToggleSelectionMode(editor); break;
    case ecSortBlock: SortLines(editor, ctx); break;
    case ecFillBlock: {
      // Fill Block needs a non-empty column selection in an unlocked editor. Otherwise, and also
      // when the question is cancelled, record is cleared.
      if (editor.selectionMode() != SelectionMode::Column || !editor.selAvail() || !Unlocked(editor, ctx)) {
        out.record = false;
        break;
      }
      // Text already in the data, as when a macro replays the command, is used without asking. The
      // recorded copy is cut to kMaxRecordedFillText characters.
      std::optional<std::string> fill = data.text.empty() ? AskFillText(ctx) : std::optional(data.text);
      if (!fill) {
        out.record = false;
        break;
      }
      FillBlock(editor, *fill, ctx);
      out.data = fill->substr(0, kMaxRecordedFillText);
      break;
    }
    case ecRemoveTrailingSpaces:
      if (Unlocked(editor, ctx)) editor.removeTrailingBlanks();
      break;
    case ecToggleCommentBlock: ToggleComment(editor, ctx); break;
    case ecSelTextInBraces: SelectTextBetweenBrackets(editor); break;
    case ecInsertTimeStamp: InsertTimeStamp(editor, ctx); break;
    case ecCopyFilenameToClipboard:
      // A new document has no file name to copy, so nothing is put on the clipboard.
      if (!ctx.newFile && ctx.clipboard) ctx.clipboard->set({ctx.fileName, std::nullopt});
      break;
    case ecConvertSpacesToTabs:
    case ecConvertTabsToSpaces: {
      std::optional<int> width;
      // Text in the data supplies the width, with an unparsable value falling back to
      // ctx.tabWidth. Empty data leaves the width unset, so ConvertTabs asks for it.
      if (!data.text.empty()) width = ParseInteger(data.text).value_or(ctx.tabWidth);
      ConvertTabs(editor, command == ecConvertTabsToSpaces, width, ctx);
      break;
    }
    case ecRemoveComments:
      if (Unlocked(editor, ctx) && editor.highlighter()) {
        HourglassScope hourglass;
        editor.removeComments();
      }
      break;
    case ecLoCase:
    case ecUpCase:
    case ecToggleCaseCmd:
    case ecToggleWordwrap:
    case ecParagraphBegin:
    case ecParagraphEnd:
    case ecSelParagraphBegin:
    case ecSelParagraphEnd:
      break;  // accepted and recorded; the main window's commands do this work
    default: out.handled = false; break;
  }
  return out;
}

// The aids act only on a line break or a non-letter character, and only when block indent applies
// and the editor is unlocked.
void TypingAids::before(Editor& editor, EditorCommand command, char ch, const EditingContext& ctx) {
  const bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
  if (!BlockIndentApplies(ctx) || !Unlocked(editor, ctx)) return;
  const bool lineBreak = command == ecLineBreak;
  if (!lineBreak && (command != ecChar || letter)) return;
  // Only a break or an aid that acts opens a group, so plain typing keeps undoing as before.
  if (!lineBreak && !PlanBlockEndUnindent(editor, ch, ctx)) return;
  // The aid's change, the key's own edit and the indentation after a break undo together.
  editor.beginUndoBlock();
  // groupDepth_ counts the undo blocks that before opened, so after closes only a block that was
  // actually opened.
  ++groupDepth_;
  BlockEndUnindent(editor, lineBreak ? char(0) : ch, ctx);
}

// The auto-indent after a break runs inside the open group, so it undoes together with the break.
// The wrap at the right margin runs for every typed character except a space.
void TypingAids::after(Editor& editor, EditorCommand command, char ch, const EditingContext& ctx) {
  if (command == ecLineBreak) BlockAutoIndent(editor, ctx);
  if (groupDepth_ > 0) {
    --groupDepth_;
    editor.endUndoBlock();
  }
  if (command == ecChar && ch != ' ') WrapAtRightMargin(editor, ctx);
}

// The handlers already on the control are kept and chained. The context is built fresh for each
// command, so setting changes take effect at once, and an empty context function yields a default
// EditingContext.
void AttachEditingCommands(Editor& editor, std::function<EditingContext()> context,
                           std::function<void(EditorCommand, CommandData&)> other) {
  ApplyProgramKeyBindings(editor.keystrokes());
  auto aids = std::make_shared<TypingAids>();
  // Shared pointers let all three handlers share one context function and one TypingAids, which
  // keeps its group count.
  auto ctxFn = std::make_shared<std::function<EditingContext()>>(std::move(context));
  auto current = [ctxFn] { return *ctxFn ? (*ctxFn)() : EditingContext{}; };

  auto prevUser = editor.onProcessUserCommand;
  editor.onProcessUserCommand = [&editor, prevUser, current, other](EditorCommand& c, char& ch, CommandData& d) {
    if (prevUser) prevUser(c, ch, d);
    // Commands outside the program's range pass through untouched once the earlier handler has
    // run.
    if (c < kProgramCommandFirst || c > kProgramCommandLast) return;
    const CommandOutcome r = ExecuteEditingCommand(editor, c, d, current());
    if (!r.handled && other) other(c, d);
    // Setting the command to ecNone marks it as cancelled for whatever handles it next. Recorded
    // data replaces the command's text so a replay repeats it.
    if (!r.record) c = ecNone;  // a cancelled question is not recorded
    else if (!r.data.empty()) d.text = r.data;
  };
  auto prevBefore = editor.onProcessCommand;
  editor.onProcessCommand = [&editor, prevBefore, aids, current](EditorCommand& c, char& ch, CommandData& d) {
    if (prevBefore) prevBefore(c, ch, d);
    if (c == ecLineBreak || c == ecChar) aids->before(editor, c, ch, current());
  };
  auto prevAfter = editor.onCommandProcessed;
  editor.onCommandProcessed = [&editor, prevAfter, aids, current](EditorCommand c, char ch, const CommandData& d) {
    // The aids run before the earlier handler, so their undo group is closed and the wrap done by
    // the time that handler sees the command.
    if (c == ecLineBreak || c == ecChar) aids->after(editor, c, ch, current());
    if (prevAfter) prevAfter(c, ch, d);
  };
}

}  // namespace qv
