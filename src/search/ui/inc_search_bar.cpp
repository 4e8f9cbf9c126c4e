// The incremental-search bar: typing, Next, Previous and Highlight over IncSearch.
#include "search/ui/inc_search_bar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include "config/translation.h"
#include "config/ui/translate_widget.h"
#include "documents/ui/editor_window.h"
#include "editor/ui/editor_view.h"
#include "editor/ui/text_codec.h"
#include "search/inc_search.h"

namespace qv {
namespace {

// A button with a caption of its own that runs the action (and shows its check).
QToolButton* Button(QAction* a, QWidget* parent) {
  // The button copies only the action's checkable and checked state, not its text; callers set a
  // shorter caption. Clicks trigger the action, and toggles of the action update the button's
  // check.
  auto* b = new QToolButton(parent);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setAutoRaise(true);
  b->setCheckable(a->isCheckable());
  b->setChecked(a->isChecked());
  QObject::connect(b, &QToolButton::clicked, a, [a] { a->trigger(); });
  QObject::connect(a, &QAction::toggled, b, &QToolButton::setChecked);
  return b;
}

}  // namespace

// The bar is a child of the editor window, so it is destroyed with it; the IncSearch works on that
// window's editor.
TfmIncSearch::TfmIncSearch(TfmEditor& doc, const QString& remembered)
    : QWidget(&doc), doc_(doc), search_(std::make_unique<IncSearch>(doc.editor())) {
  setObjectName("fmIncSearch");
  setFixedHeight(26);
  edit_ = new QLineEdit(this);
  edit_->setObjectName("eFindText");
  next_ = new QAction("Find &Next", this);
  next_->setObjectName("acFindNext");
  previous_ = new QAction("Find &Previous", this);
  previous_->setObjectName("acFindPrevious");
  emphasize_ = new QAction("&Emphasize", this);
  emphasize_->setObjectName("acEmphasize");
  emphasize_->setCheckable(true);
  // Highlight starts in the document's current emphasize state.
  emphasize_->setChecked(doc.document().EmphasizeWord());
  auto* nextButton = Button(next_, this);
  nextButton->setText("&Next");
  nextButton->setObjectName("btnNext");
  auto* previousButton = Button(previous_, this);
  previousButton->setText("&Previous");
  previousButton->setObjectName("btnPrevious");
  auto* highlight = Button(emphasize_, this);
  highlight->setText("&Highlight");
  highlight->setObjectName("btnHighlight");
  auto* close = new QToolButton(this);
  close->setObjectName("btnClose");
  close->setAutoRaise(true);
  close->setText(QStringLiteral("\u00D7"));
  auto* label = new QLabel(this);
  label->setObjectName("labFind");
  label->setText("&Find:");
  label->setBuddy(edit_);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 1, 4, 1);
  layout->setSpacing(4);
  layout->addWidget(label);
  layout->addWidget(edit_, 1);
  layout->addWidget(nextButton);
  layout->addWidget(previousButton);
  layout->addWidget(highlight);
  layout->addWidget(close);
  // Runs after every child is created and has its object name.
  TranslateWidget(this, "fmIncSearch");

  // A single-shot zero-interval timer: several textChanged signals in one event-loop pass each
  // restart it, and only one runTyping follows them.
  typing_ = new QTimer(this);
  typing_->setSingleShot(true);
  typing_->setInterval(0);
  connect(typing_, &QTimer::timeout, this, [this] { runTyping(); });
  // The remembered text is set before textChanged is connected, so it appears selected without
  // starting a search.
  edit_->setText(remembered);
  edit_->selectAll();
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
    doc_.SetEmphasizedWord(text);
    typing_->start();
  });
  connect(edit_, &QLineEdit::returnPressed, this, [this] { find(false); });
  connect(next_, &QAction::triggered, this, [this] { find(false); });
  connect(previous_, &QAction::triggered, this, [this] { find(true); });
  connect(emphasize_, &QAction::toggled, this, [this](bool on) {
    doc_.SetEmphasizedWord(edit_->text());
    doc_.SetEmphasizeWord(on);
  });
  connect(close, &QToolButton::clicked, this, [this] { emit closeRequested(); });
  edit_->installEventFilter(this);
  // Set explicitly because no textChanged was delivered for the remembered text.
  doc_.SetEmphasizedWord(edit_->text());
}

TfmIncSearch::~TfmIncSearch() = default;

void TfmIncSearch::SearchPending() {
  // Only a step still waiting runs: the timer is stopped, so runTyping does not run a second time
  // when the timer would have fired.
  if (typing_->isActive()) {
    typing_->stop();
    runTyping();
  }
}

void TfmIncSearch::runTyping() {
  // The box text is encoded in the editor's display charset; text that cannot be encoded is
  // searched as an empty string.
  const auto bytes = EncodeQString(edit_->text(), doc_.editor().displayCharset());
  search_->TextChanged(bytes.value_or(std::string()));
  doc_.view().ensureCaretVisible();
  emit searched(edit_->text());
}

void TfmIncSearch::find(bool backwards) {
  // A waiting typing step runs first, so Next or Previous continues from the search for the latest
  // text.
  SearchPending();
  const auto bytes = EncodeQString(edit_->text(), doc_.editor().displayCharset());
  // Text that cannot be encoded, or an empty box, does nothing and emits nothing.
  if (!bytes || bytes->empty()) return;
  search_->SetText(*bytes);  // the remembered text was put in without a search
  if (backwards)
    search_->FindPrevious();
  else
    search_->FindNext();
  doc_.view().ensureCaretVisible();
  emit searched(edit_->text());
}

void TfmIncSearch::PasteIntoBox() {
  // QLineEdit::insert replaces any selected text in the box with the clipboard text.
  edit_->insert(QApplication::clipboard()->text());
  edit_->setFocus();
}

bool TfmIncSearch::eventFilter(QObject* watched, QEvent* e) {
  // F3 and Shift+F3 in the box are the bar's, not the main window's Find Next / Previous.
  if (watched == edit_ && (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress)) {
    auto* k = static_cast<QKeyEvent*>(e);
    const auto mods = k->modifiers() & ~Qt::KeypadModifier;
    if (k->key() == Qt::Key_F3 && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
      if (e->type() == QEvent::ShortcutOverride) {
        e->accept();
      } else {
        find(mods == Qt::ShiftModifier);
      }
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace qv
