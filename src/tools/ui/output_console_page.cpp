/*
 * Shows an OutputConsole as a list page of the bottom window. The page owns the console and is its
 * view. linesAdded only arms a 30 ms single-shot timer, and when that fires ConsoleLineModel
 * catches up with the console's stored lines, so a burst of output costs one model update.
 * linesCleared and runEnded stop the timer and bring the model level at once, and runEnded then
 * selects the first or last row. A selected parsed line lets JumpToLine open its file and place
 * the caret. The list font is read from the settings tree and written back only once changed.
 */
#include "tools/ui/output_console_page.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "config/safe_registry.h"
#include "config/translation.h"
#include "config/ui/translate_widget.h"
#include "documents/document.h"
#include "documents/ui/editor_window.h"
#include "editor/display_charset.h"
#include "editor/ui/editor_view.h"
#include "platform/ui/qt_prompter.h"
#include "shell/ui/bottom_window.h"
#include "shell/ui/command_host.h"
#include "tools/console_runner.h"

namespace qv {

namespace {

constexpr const char* kFontKey = "\\Software\\Quirvane\\Quirvane\\fmBtmWin\\OutputConsole";
// Longer lines are shown cut (the whole line is still copied).
constexpr std::size_t kShownBytes = 4096;

QString Tr(int id, const char* english) { return QString::fromStdString(TranslatedText(id, english)); }

// Only the first kShownBytes bytes are decoded, as UTF-8 when valid and as Latin-1 otherwise; a
// 5000-byte line shows 4096 bytes and a trailing ellipsis.
QString Shown(const std::string& bytes) {
  const std::string_view part(bytes.data(), std::min(bytes.size(), kShownBytes));
  QString text = IsValidUtf8(part) ? QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size()))
                                                                  : QString::fromLatin1(part.data(), static_cast<qsizetype>(part.size()));
  if (bytes.size() > kShownBytes) text += QChar(0x2026);
  return text;
}

// The uncut line for the clipboard, decoded by the same rule.
QString Whole(const std::string& bytes) {
  return IsValidUtf8(bytes) ? QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))
                            : QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

ConsoleLineModel::ConsoleLineModel(const OutputConsole& console, QObject* parent)
    : BatchedListModel(parent), console_(console) {}

// The console's stored line count; data answers only rows that isShown accepts, and only for
// DisplayRole.
int ConsoleLineModel::storedRows() const { return static_cast<int>(console_.lines().size()); }

QVariant ConsoleLineModel::data(const QModelIndex& index, int role) const {
  if (!isShown(index) || role != Qt::DisplayRole) return {};
  return Shown(console_.lines()[static_cast<std::size_t>(index.row())].text);
}

TfmBtmWinOutputConsole::TfmBtmWinOutputConsole(BottomWindow& owner, QWidget* parent, Prompter& prompter,
                                               std::function<void()> checkFiles)
    : TfmBtmWinPage(owner, parent), prompter_(prompter), checkFiles_(std::move(checkFiles)) {
  setObjectName("fmBtmWinOutputConsole");
  // Work handed to post is queued on the application object, so it runs later from the event loop
  // rather than inside the caller.
  auto post = [](std::function<void()> f) { QMetaObject::invokeMethod(qApp, std::move(f), Qt::QueuedConnection); };
  console_ = std::make_unique<OutputConsole>(MakeProcessRunner(), post);
  // The page registers as the console's view, so new output, clearing and the end of a run come
  // back through the ConsoleView overrides below.
  console_->setView(this);

  model_ = new ConsoleLineModel(*console_, this);
  list_ = new QListView(this);
  list_->setObjectName("lbConsole");
  list_->setModel(model_);
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  AttachList(list_);
  // The copy and jump actions depend on the selection, so they are re-evaluated on each change.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActions(); });

  btnTerminate_ = new QPushButton(tr("&Terminate"), this);
  btnTerminate_->setObjectName("btnTerminate");
  // Hidden until the console asks for it through terminateVisible.
  btnTerminate_->setVisible(false);
  connect(btnTerminate_, &QPushButton::clicked, this, [this] { console_->ConsoleTerminate(); });

  auto* side = new QVBoxLayout;
  side->addWidget(btnTerminate_);
  side->addStretch();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(list_, 1);
  row->addLayout(side);

  setFont_ = new QAction(Tr(10041, "Se&t Font"), this);
  setFont_->setObjectName("acSetFont");
  // Only a font actually chosen is applied, and it marks the page so SavePageSettings writes it.
  connect(setFont_, &QAction::triggered, this, [this] {
    if (auto chosen = prompter_.chooseFont(font_, false)) {
      applyFont(*chosen);
      fontChanged_ = true;
    }
  });
  popupMenu()->addSeparator();
  popupMenu()->addAction(setFont_);

  batch_ = new QTimer(this);
  batch_->setSingleShot(true);
  // Output arriving within 30 ms of the first added line is taken into the model in one catchUp.
  batch_->setInterval(30);
  connect(batch_, &QTimer::timeout, this, [this] { model_->catchUp(); });
  font_ = SpecFromQFont(list_->font(), 0x80000008);
  TranslateWidget(this);
  UpdateActions();
}

TfmBtmWinOutputConsole::~TfmBtmWinOutputConsole() {
  // Detached first, because console_ is destroyed with the other members after this body and must
  // not call back into the page then.
  console_->setView(nullptr);
}

void TfmBtmWinOutputConsole::applyFont(const FontSpec& font) {
  font_ = font;
  // The current row is remembered across resetRows, which loses the selection, and selected again
  // afterwards.
  const int row = list_->currentIndex().row();
  list_->setFont(QFontFromSpec(font));
  model_->resetRows();
  if (row >= 0) selectRow(row);
}

void TfmBtmWinOutputConsole::LoadPageSettings() {
  TSafeRegistry reg;
  // With no stored key the font built in the constructor stays.
  if (!reg.OpenKeyReadOnly(kFontKey)) return;
  // ReadFont fills a copy of the current font, which is then applied as a whole.
  FontSpec stored = font_;
  ReadFont(reg, "Font", stored);
  applyFont(stored);
}

void TfmBtmWinOutputConsole::SavePageSettings() {
  // A font never changed in this session is not written, so the stored key stays as it was.
  if (!fontChanged_) return;
  TSafeRegistry reg;
  if (reg.OpenKey(kFontKey, true)) WriteFont(reg, "Font", font_);
}

const ConsoleLine* TfmBtmWinOutputConsole::selectedLine() const {
  const QModelIndex index = list_->currentIndex();
  // A current index that is not selected counts as nothing selected; a row past the console's
  // lines gives nullptr as well.
  if (!index.isValid() || !list_->selectionModel()->isSelected(index)) return nullptr;
  const auto row = static_cast<std::size_t>(index.row());
  return row < console_->lines().size() ? &console_->lines()[row] : nullptr;
}

void TfmBtmWinOutputConsole::JumpToLine() {
  const ConsoleLine* line = selectedLine();
  if (!line || !line->parsed) return;
  const TCompilerOutputParsedLine target = *line->parsed;
  TfmEditor* editor = owner().documents().openDocument(target.FileName);
  if (!editor) return;
  const TextBuffer& lines = editor->document().lines();
  const int line0 = std::clamp(target.Line - 1, 0, std::max(0, lines.lineCount() - 1));
  // The caret is first set at column 0 so the line is scrolled into view and centered before the
  // caret moves to the line's first non-blank column.
  editor->SetCaret(0, line0);
  editor->view().ensureCaretVisible();
  editor->CenterCaretLine();
  // first counts the spaces and tabs at the line's start, so "\t  x" puts the caret at column 3.
  int first = 0;
  if (line0 < lines.lineCount()) {
    const std::string_view text = lines.line(line0);
    while (first < static_cast<int>(text.size()) && (text[first] == ' ' || text[first] == '\t')) ++first;
  }
  editor->SetCaret(first, line0);
  // The editor's enclosing window is activated before the editor, then keyboard focus goes to its
  // view.
  if (auto* sub = editor->parentWidget()) sub->activateWindow();
  editor->activateWindow();
  editor->view().setFocus();
}

void TfmBtmWinOutputConsole::CopySelectedLine() {
  if (const ConsoleLine* line = selectedLine()) QApplication::clipboard()->setText(Whole(line->text));
}

void TfmBtmWinOutputConsole::CopyContents() { QApplication::clipboard()->setText(Whole(console_->Contents())); }

void TfmBtmWinOutputConsole::ClearPage() { console_->ConsoleClear(); }

bool TfmBtmWinOutputConsole::CanJumpToLine() const {
  const ConsoleLine* line = selectedLine();
  return line && line->parsed;
}
bool TfmBtmWinOutputConsole::CanCopySelectedLine() const { return selectedLine() != nullptr; }
// Copying and clearing need at least one stored line, whether the model shows it yet or not.
bool TfmBtmWinOutputConsole::CanCopyContents() const { return !console_->lines().empty(); }
bool TfmBtmWinOutputConsole::CanClear() const { return !console_->lines().empty(); }
QString TfmBtmWinOutputConsole::PageCaption() const { return Tr(10050, "Output Console"); }

void TfmBtmWinOutputConsole::linesAdded(std::size_t, std::size_t) {
  // Only the first of a burst of additions starts the timer; later ones wait for the same timeout.
  if (!batch_->isActive()) batch_->start();
}

void TfmBtmWinOutputConsole::linesCleared() {
  // Stopping the timer keeps a pending catchUp from running after the rows were reset.
  batch_->stop();
  model_->resetRows();
  UpdateActions();
}

void TfmBtmWinOutputConsole::terminateVisible(bool visible) { btnTerminate_->setVisible(visible); }

void TfmBtmWinOutputConsole::selectRow(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  const QModelIndex index = model_->index(row);
  list_->setCurrentIndex(index);
  list_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
  list_->scrollTo(index);
}

void TfmBtmWinOutputConsole::runEnded(bool selectLast) {
  batch_->stop();
  // Pending lines are taken now so the last row exists before it is selected; with no rows
  // selectRow gets -1 and does nothing.
  model_->catchUp();
  if (list_->isVisible()) list_->setFocus();
  selectRow(selectLast ? model_->rowCount() - 1 : 0);
  UpdateActions();
}

void TfmBtmWinOutputConsole::checkFilesOnDisk() {
  // A page built without a callback skips the re-check.
  if (checkFiles_) checkFiles_();
}

}  // namespace qv
