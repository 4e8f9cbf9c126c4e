// A document's state, its caption and status texts, loading and saving, change detection.
#include "documents/document.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "config/text_helpers.h"
#include "documents/document_messages.h"
#include "documents/text_file_handler.h"
#include "documents/wide_text_reader.h"
#include "editor/line_cells.h"
#include "editor/text_ops.h"
#include "platform/atomic_file.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

// Lines and columns are 32-bit in the editor; larger files are refused with a message.
constexpr std::uintmax_t kMaxLoadBytes = INT_MAX;

std::string FileNamePart(const std::string& name) {
  // Only '/' counts as a separator; a name without one is returned whole.
  const std::size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string UpperExtension(const std::string& name) {
  // The extension is taken from the name part only, so a dot in a folder name is ignored:
  // "/a.b/readme" gives "" and "x.Cpp" gives ".CPP".
  const std::string base = FileNamePart(name);
  const std::size_t dot = base.find_last_of('.');
  std::string ext = dot == std::string::npos ? std::string() : base.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

std::optional<std::int64_t> ModificationTime(const std::string& name) {
  struct stat st {};
  // A failed stat, for instance on a deleted file, gives nullopt. CheckFileOnDisk takes that as
  // the file being gone.
  if (::stat(name.c_str(), &st) != 0) return std::nullopt;
  return std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// The whole of a regular file, or its first `limit` bytes; a folder, a device or a file too
// large is refused.
bool ReadWholeFile(const std::string& name, std::string& data, std::string& error,
                   std::uintmax_t limit = UINTMAX_MAX) {
  std::error_code ec;
  // A status that cannot be read counts as a file that does not exist.
  const fs::file_status status = fs::status(name, ec);
  if (!fs::exists(status)) {
    error = "file does not exist";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    error = "not a regular file";
    return false;
  }
  const std::uintmax_t size = fs::file_size(name, ec);
  // The size limit applies to the whole file even when only a sample is wanted, so a file that is
  // too large is refused before its first block is read.
  if (ec || size > kMaxLoadBytes) {
    error = ec ? ec.message() : "file too large";
    return false;
  }
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    error = "cannot open file";
    return false;
  }
  const std::uintmax_t wanted = std::min(size, limit);
  data.resize(wanted);
  in.read(data.data(), static_cast<std::streamsize>(wanted));
  // Fewer bytes than wanted means the read failed or the file shrank after its size was taken.
  if (static_cast<std::uintmax_t>(in.gcount()) != wanted) {
    error = "cannot read file";
    return false;
  }
  return true;
}

// Text assignment's split: CR LF, CR or LF; a break at the very end makes no empty last line.
std::vector<std::string_view> SplitTextLines(std::string_view text) {
  // Example: "a\r\nb\rc\n" gives "a", "b", "c", and "a\n\nb" gives "a", "", "b".
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    out.push_back(text.substr(start, i - start));
    // A CR directly followed by LF is consumed as one break, not two.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

TTextFormat FormatOfBreak(LineBreak b) {
  // LF maps to Unix and CR to Mac; any other break, including CR LF, maps to the normal format.
  return b == LineBreak::Lf ? TTextFormat::tfUnix : b == LineBreak::Cr ? TTextFormat::tfMac : TTextFormat::tfNormal;
}

}  // namespace

Document::Document(DocumentServices& services)
    : services_(services),
      editor_(std::make_unique<Editor>()),
      view_(std::make_unique<EditorDocumentView>(*editor_)),
      handler_(std::make_unique<TEditorFileHandler>(*this)) {
  // These lambdas capture this and are stored in the editor, which this document owns, so they
  // cannot outlive it.
  editor_->onChange = [this] { onTextChanged(); };
  editor_->onStatusChange = [this](unsigned bits) { onStatusChange(bits); };
  editor_->onProcessCommand = [this](EditorCommand& c, char& ch, CommandData& d) {
    onProcessCommand(c, ch, d);
  };
  editor_->onCommandProcessed = [this](EditorCommand c, char ch, const CommandData& d) {
    onCommandProcessed(c, ch, d);
  };
  editor_->onAutoCompletion = [this] {
    if (services_.autoCompletion) services_.autoCompletion(*this);
  };
}

Document::~Document() {
  // The owner is told while the document is still whole, before its members are destroyed.
  if (services_.destroyed) services_.destroyed(*this);
}

void Document::changed() {
  if (stateListener_) stateListener_();
}

void Document::onTextChanged() {
  // Editor changes made while readInto fills the text are not user edits, so they neither clear
  // initialBlank_ nor mark the document modified.
  if (loading_) return;
  initialBlank_ = false;
  SetModified(true);
}

void Document::SetFileName(const std::string& name) {
  if (name != fileName_) {
    // The extensions are compared in upper case, so renaming x.c to x.C keeps the highlighter.
    const bool extChanged = UpperExtension(name) != UpperExtension(fileName_);
    fileName_ = name;
    // A highlighter is chosen again when the extension changed, unless this name is part of naming
    // a new document, or when none has been set yet.
    if (((extChanged && !namingNew_) || !hasHighlighter_) && services_.selectHighlighter) {
      SetHighlighter(services_.selectHighlighter(name));
    }
    placeholderFile_ = false;
    RefreshReadOnly();
    changed();
  }
  // namingNew_ is cleared on every call, even when the name is unchanged, so it affects only one
  // rename.
  namingNew_ = false;
}

void Document::SetStatusMsg(std::string message) {
  statusMsg_ = std::move(message);
  changed();
}

// Untitled names are "Edit" followed by the counter, for example "Edit3".
void Document::SetUntitledName(int counter) { SetFileName("Edit" + std::to_string(counter)); }

void Document::SetModified(bool value) {
  if (value == modified_) return;
  modified_ = value;
  changed();
}

void Document::SetTextFormat(TTextFormat value) {
  if (value == textFormat_) return;
  textFormat_ = value;
  // The text itself does not change, so no editor change notice arrives. The document is marked
  // modified here so the new line breaks get saved.
  modified_ = true;
  changed();
}

void Document::SetLocked(bool value) {
  if (value == locked_) return;
  locked_ = value;
  // Locking also makes the editor read-only, so keyboard edits are refused there as well.
  editor_->setReadOnly(value);
  changed();
}

void Document::SetMacroIsRecording(bool value) {
  macroIsRecording_ = value;
  // Recording starts with the indicator shown. BlinkRecording then flips it on each call, and does
  // nothing when not recording.
  recordingShown_ = value;
  changed();
}

void Document::BlinkRecording() {
  if (!macroIsRecording_) return;
  recordingShown_ = !recordingShown_;
  changed();
}

std::string Document::Caption() const {
  std::string caption = fileName_;
  std::string marks;
  if (modified_) marks += '*';
  if (locked_) marks += '#';
  // Marks follow the name after a space: a modified, locked file gives "a.txt *#", then the
  // read-only tag if it applies.
  if (!marks.empty()) caption += " " + marks;
  if (readOnlyOnDisk_) caption += " [" + MessageText(kMsgReadOnly) + "]";
  return caption;
}

std::string Document::TabText() const {
  // The caption's suffix after the full name is appended to the name part, so the tab shows the
  // same marks. Ampersands are doubled so they show as text.
  return DoubleAmpersands(FileNamePart(fileName_) + Caption().substr(fileName_.size()));
}

std::string Document::SelectionStatus() const {
  const DocumentView& v = view();
  const TextPos begin = v.selectionBegin();
  const TextPos end = v.selectionEnd();
  if (begin == end) return {};
  std::int64_t chars = 0;
  if (v.selectionMode() == SelectionMode::Column) {
    // The block as shown: its width in cells is the same on every line.
    const auto [first, last] = editor().columnBlockCells();
    chars = std::int64_t(end.line - begin.line + 1) * std::abs(last - first);
  } else {
    // Otherwise the count is the distance between the two text offsets that lines() gives for the
    // selection ends.
    chars = lines().offsetOf(end, 2) - lines().offsetOf(begin, 2);
  }
  std::string linesPart;
  if (end.line - begin.line >= 1) {
    linesPart = FormatText(", %d %s", {std::to_string(end.line - begin.line),
                                       MessageText(kMsgLines)});
  }
  return MessageText(kMsgCharsSelected, {std::to_string(chars), linesPart});
}

std::string Document::StatusText(StatusPanel panel) const {
  switch (panel) {
    case spCaret: {
      const TextPos caret = view().caret();
      // Characters, not bytes, where the text is shown as UTF-8.
      const int col = CharsBefore(lines().line(caret.line), caret.col, editor().displayCharset());
      // The editor counts from 0, so line and column are shown plus one.
      return "Ln " + std::to_string(caret.line + 1) + ", Col " + std::to_string(col + 1);
    }
    case spInsertMode:
      return MessageText(view().insertMode() ? kMsgInsert : kMsgOverwrite);
    case spSelMode:
      return MessageText(view().selectionMode() == SelectionMode::Normal ? kMsgSelNormal
                                                                         : kMsgSelColumn);
    case spRecording:
      return macroIsRecording_ && recordingShown_ ? MessageText(kMsgRecording) : std::string();
    case spModified:
      return modified_ ? MessageText(kMsgModifiedStatus) : std::string();
    case spFormat:
      return std::string(TextFormatStatusText(textFormat_));
    case spFileSize:
      // The size panel stays blank for a size of 0, which also covers a size that could not be
      // read, and for a missing file.
      if (fileSize_ == 0 || fileMissing_) return {};
      return MessageText(kMsgFileSize) + " " + std::to_string(fileSize_);
    case spStatusMsg:
      // A set status message takes the panel; otherwise it shows the selection summary, which is
      // empty when nothing is selected.
      return statusMsg_.empty() ? SelectionStatus() : statusMsg_;
    case kStatusPanelCount:
      break;
  }
  return {};
}

std::array<std::string, kStatusPanelCount> Document::StatusTexts() const {
  std::array<std::string, kStatusPanelCount> texts;
  // Each text is stored at its panel's enum value, so indices match StatusPanel.
  for (int i = 0; i < kStatusPanelCount; ++i) texts[i] = StatusText(static_cast<StatusPanel>(i));
  return texts;
}

bool Document::RefreshReadOnly() {
  // A document without a name is never read-only on disk. Returns true only when the state
  // flipped.
  const bool readOnly = !fileName_.empty() && IsReadOnlyFile(fileName_);
  if (readOnly == readOnlyOnDisk_) return false;
  readOnlyOnDisk_ = readOnly;
  changed();
  return true;
}

// Stores nullopt when the file cannot be stat'ed, so a later successful stat compares as a change.
void Document::RememberFileTime() { fileTime_ = ModificationTime(fileName_); }

void Document::ShowFileSize() {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(fileName_, ec);
  // A size that cannot be read is stored as 0, which hides the size panel.
  fileSize_ = ec ? 0 : static_cast<std::int64_t>(size);
  changed();
}

void Document::ReportOpenError(const std::string& name) {
  ShowErrorMessage(services_.prompter, MessageText(kMsgErrorOpening, {name}));
}

bool Document::readInto(const std::string& name, std::string& error) {
  // The first block decides the format. The text is then read once into memory the editor
  // keeps: as it is for 8-bit files and UTF-8 (its mark left out), decoded piece by piece for
  // UTF-16, so a large file is never held twice.
  std::string sample;
  // Reads at most kDetectSampleSize bytes, but the whole-file size limit is still checked first.
  if (!ReadWholeFile(name, sample, error, kDetectSampleSize)) return false;
  const TTextFormat format = DetectTextFormatFromSample(sample);
  // loading_ stays set through the whole read and is cleared by Done's destructor on every return,
  // including the error returns.
  loading_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{loading_};
  TTextFormat chosen = format;
  if (HoldsUtf8Text(format)) {
    ByteStore text;
    WideTextRead read = ReadWideTextFile(name, format, text);
    if (!read.ok) {
      error = read.error;
      return false;
    }
    editor_->loadStore(std::move(text));
    strayByte_ = read.strayByte;
  } else {
    const BufferIoResult loaded = editor_->loadFile(name, ByteOrderMark(format));
    if (!loaded.ok) {
      error = loaded.error;
      return false;
    }
    // A sample without a break settles nothing: the file's own first break decides, or a long
    // first line of LF breaks would be saved with CR LF.
    if (!IsMarkedFormat(format) && !SampleSettlesLineBreak(sample))
      chosen = FormatOfBreak(editor_->lines().lineBreak());
    strayByte_.reset();
  }
  textFormat_ = chosen;
  // markedBreak_ is refreshed only for marked formats and keeps its old value otherwise.
  if (IsMarkedFormat(format)) markedBreak_ = editor_->lines().dominantLineBreak();
  return true;
}

bool Document::LoadFromFile(const std::string& name, bool restorePosition) {
  // projectLoad is one-shot: it is read and cleared on every load, so only the load right after it
  // was set stays out of the recent-files list.
  const bool projectLoad = services_.projectLoad;
  services_.projectLoad = false;
  std::string error;
  const bool ok = readInto(name, error);
  if (ok) {
    fileMissing_ = false;
    newFile_ = false;
    keptAfterDeletion_ = false;
    SetFileName(name);
    if (!projectLoad && services_.addRecentFile) services_.addRecentFile(name);
    RememberFileTime();
  } else {
    // Even a failed load takes the name, so the document stands for that file. fileMissing_ then
    // records whether the file exists, and a missing file starts in the normal format.
    SetFileName(name);
    std::error_code ec;
    fileMissing_ = !fs::exists(name, ec);
    newFile_ = false;
    if (fileMissing_) textFormat_ = TTextFormat::tfNormal;
  }
  // The saved position is restored only after a successful read, but fileLoaded is notified either
  // way.
  if (ok && restorePosition && services_.restorePosition) services_.restorePosition(*this);
  if (services_.fileLoaded) services_.fileLoaded(*this);
  ShowFileSize();
  // Set directly rather than through SetModified, so the single changed() below reports the whole
  // new state.
  modified_ = false;
  changed();
  return ok;
}

bool Document::Save(bool saveAs) {
  // nullopt means the user cancelled, and nothing is backed up or written.
  const auto name = handler_->AskSaveName(saveAs);
  if (!name) return false;
  // The backup is taken before writing, so it holds the file's content from before the save.
  handler_->MakeBackup();
  const bool ok = handler_->WriteLines(lines(), textFormat_, *name);
  AfterSave(ok, *name);
  return ok;
}

void Document::AfterSave(bool ok, const std::string& name) {
  // The rename notice, name change, last folder and recent-file entry happen even when the write
  // failed.
  if (services_.fileRenamed) services_.fileRenamed(*this, name);
  SetFileName(name);
  if (services_.noteLastDir) services_.noteLastDir(fs::path(name).parent_path().string());
  if (services_.addRecentFile) services_.addRecentFile(name);
  // On failure only an error is shown; the modified flag and the remembered file time stay as they
  // were.
  if (!ok) {
    ShowErrorMessage(services_.prompter, MessageText(kMsgErrorSaving, {fileName_}));
    return;
  }
  RememberFileTime();
  fileMissing_ = false;
  newFile_ = false;
  placeholderFile_ = false;
  keptAfterDeletion_ = false;
  // Both the editor's own modified flag and the document's flag are cleared.
  editor_->setModified(false);
  SetModified(false);
  if (services_.recordPosition) services_.recordPosition(*this);
  ShowFileSize();
  RefreshReadOnly();
  // Undo history is dropped after a save unless the undoAfterSave setting keeps it.
  if (!services_.settings.undoAfterSave) view().clearUndo();
  changed();
}

namespace {

// The lines of a file to insert, tabs expanded when the settings ask for it, each with CR LF.
// A document that holds UTF-8 takes a legacy file's bytes as the Windows-1252 text they show.
std::optional<std::string> InsertionText(const std::string& name, const DocumentSettings& s,
                                         TTextFormat format) {
  std::string data;
  std::string error;
  if (!ReadWholeFile(name, data, error)) return std::nullopt;
  // A legacy file inserted into a UTF-8 document is recoded, so its bytes show as the same
  // characters.
  if (HoldsUtf8Text(format) && !IsWideUtf8Text(data)) data = RecodeToUtf8(data, DisplayCharset::Windows1252);
  std::string text;
  text.reserve(data.size() + data.size() / 16);
  for (std::string_view line : SplitTextLines(data)) {
    if (s.tabsMode == 1) {
      text += ExpandTabs(line, s.tabWidth);
    } else {
      text += line;
    }
    // Every line, including the last, gets CR LF, so inserted text always ends with a break.
    text += "\r\n";
  }
  return text;
}

}  // namespace

bool Document::InsertFile(const std::string& name) {
  // A locked document refuses quietly: it returns false and shows no message.
  if (locked_) return false;
  const auto text = InsertionText(name, services_.settings, textFormat_);
  if (!text) {
    ReportOpenError(name);
    return false;
  }
  view().insertText(*text);
  view().centerCaretLine();
  return true;
}

bool Document::AppendFile(const std::string& name) {
  if (locked_) return false;
  auto text = InsertionText(name, services_.settings, textFormat_);
  if (!text) {
    ReportOpenError(name);
    return false;
  }
  DocumentView& v = view();
  v.setCaret(lines().endPos());
  // When the last line is not empty, a break is added first, so the appended file starts on a line
  // of its own.
  if (v.caret().col != 0) text->insert(0, "\r\n");
  v.insertText(*text);
  // The text ends with a break, so the last line is the empty one after the appended text, and the
  // caret goes to its start.
  v.setCaret({lines().lineCount() - 1, 0});
  v.centerCaretLine();
  return true;
}

bool Document::WriteSelectionToFile(const std::string& name) {
  const DocumentView& v = view();
  const TextPos begin = v.selectionBegin();
  const TextPos end = v.selectionEnd();
  std::string selected;
  if (v.selectionMode() == SelectionMode::Column) {
    // The block's columns are taken as byte positions clipped to each line's length, so a line
    // shorter than the block gives an empty row that still ends with CR LF.
    const int left = std::min(begin.col, end.col);
    const int right = std::max(begin.col, end.col);
    for (int i = begin.line; i <= end.line; ++i) {
      const std::string_view line = lines().line(i);
      const auto from = std::min<std::size_t>(static_cast<std::size_t>(left), line.size());
      const auto to = std::min<std::size_t>(static_cast<std::size_t>(right), line.size());
      selected.append(line.substr(from, to - from));
      selected += "\r\n";
    }
  } else {
    selected = lines().text(begin, end, "\r\n");
  }
  std::string out;
  out.reserve(selected.size() + 2);
  // Splitting and rejoining makes every break in the output CR LF and ends it with one. An empty
  // selection writes an empty file.
  for (std::string_view line : SplitTextLines(selected)) {
    out += line;
    out += "\r\n";
  }
  // An empty name or a read-only target is refused without an attempt to write, and reports the
  // same saving error.
  const bool ok = !name.empty() && !IsReadOnlyFile(name) && WriteFileAtomically(name, out).ok();
  if (!ok) ShowErrorMessage(services_.prompter, MessageText(kMsgErrorSaving, {name}));
  return ok;
}

void Document::CheckFileOnDisk() {
  // A document without a file has nothing to compare; it leaves another check's guard alone.
  if (fileMissing_ || services_.changeCheckRunning) return;
  // The shared guard keeps a second check, for example one started while a prompt below is open,
  // from running at the same time. It must be cleared on every exit.
  services_.changeCheckRunning = true;
  RefreshReadOnly();
  const auto mtime = ModificationTime(fileName_);
  // Any difference from the remembered time counts as a change, earlier or later.
  if (mtime && mtime != fileTime_) {
    if (services_.settings.autoUpdateChangedFiles ||
        AskWarning(services_.prompter, MessageText(kMsgFileChanged, {fileName_}),
                   MsgButtons::YesNo) == MsgResult::Yes) {
      ReloadFromDisk();
    }
  } else if (!mtime) {
    if (AskWarning(services_.prompter, MessageText(kMsgFileDeleted, {fileName_}),
                   MsgButtons::YesNo) == MsgResult::Yes) {
      // A deleted file that the user keeps is marked modified and missing, so closing asks to save
      // it and later checks skip it.
      modified_ = true;
      fileMissing_ = true;
      keptAfterDeletion_ = true;
      changed();
    } else {
      modified_ = false;
      // The guard is cleared before close because close may destroy this document; nothing of this
      // object may be touched after it.
      services_.changeCheckRunning = false;
      if (services_.close) services_.close(*this);  // may destroy this document
      return;
    }
  }
  services_.changeCheckRunning = false;
}

bool Document::ReloadFromDisk() {
  std::error_code ec;
  if (!fs::exists(fileName_, ec)) return false;
  // Caret and top line are saved before the reload and restored after it, so the view stays where
  // it was.
  const TextPos caret = view().caret();
  const int top = view().topLine();
  const std::string name = fileName_;
  const bool ok = LoadFromFile(name, true);
  if (ok) {
    view().setTopLine(top);
    view().setCaret(caret);
  } else {
    ReportOpenError(name);
  }
  // Reached only when the file existed at the start, so the document is no longer marked missing
  // even if the read failed.
  fileMissing_ = false;
  return ok;
}

bool Document::CloseQuery() {
  if (modified_) {
    // The document is brought forward so the user sees which one the question is about.
    if (services_.activate) services_.activate(*this);
    switch (AskWarning(services_.prompter, MessageText(kMsgSaveChanges, {fileName_}),
                       MsgButtons::YesNoCancel)) {
      case MsgResult::Yes:
        // A save that fails or is cancelled keeps the document open.
        if (!Save(false)) return false;
        break;
      case MsgResult::No:
        break;
      // Cancel, or any other answer, keeps the document open.
      default:
        return false;
    }
  }
  if (placeholderFile_) {
    // Only the empty file the program made; anything written into it since is kept.
    std::error_code ec;
    if (fs::is_regular_file(fileName_, ec) && fs::file_size(fileName_, ec) == 0) {
      fs::remove(fileName_, ec);
    }
  } else if (!fileMissing_ && !projectFile_ && services_.recordPosition) {
    services_.recordPosition(*this);
  }
  return true;
}

}  // namespace qv
