/*
 * Runs the Code Template dialog. On opening it reads every highlighter entry's template file into
 * a private copy. It shows one entry's templates at a time, sorted by shortcut, and edits the
 * selected body in an embedded editor whose changes go straight into that copy. Each list row
 * stores its template's index in the copy, which is how current() finds the template; the filling_
 * flag stops list rebuilds and body loads from counting as edits. Add, Edit and Delete mark the
 * entry changed, and OK writes back only the changed entries.
 */
#include "templates/ui/code_template_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "config/editor_cfg.h"
#include "config/shared_dialogs.h"
#include "config/ui/translate_widget.h"
#include "editor/editor.h"
#include "editor/ui/editor_view.h"
#include "highlight/highlighter_table.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "platform/prompter.h"

namespace qv {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Splits on CR LF only, the break JoinBody writes. Text with no break gives one line, so an empty
// text gives one empty line, and a trailing CR LF gives a trailing empty line; "a\r\nb" gives "a"
// and "b".
std::vector<std::string> SplitBody(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(text.substr(from, at - from));
  lines.push_back(text.substr(from));
  return lines;
}

// Puts CR LF between lines but not after the last, so joining SplitBody's result gives back the
// original text; an empty list gives an empty text.
std::string JoinBody(const std::vector<std::string>& lines) {
  std::string s;
  for (std::size_t i = 0; i < lines.size(); ++i) s += (i ? "\r\n" : "") + lines[i];
  return s;
}

}  // namespace

// OK is enabled only while the shortcut passes IsValidTemplateShortcut. That check runs once at
// start, so an empty shortcut for a new template starts with OK disabled and cannot be accepted,
// even with Enter.
TfmCodeTemplateEdit::TfmCodeTemplateEdit(const QString& shortcut, const QString& description, QWidget* parent)
    : QDialog(parent) {
  setObjectName("fmCodeTemplateEdit");
  setWindowTitle("Template Shortcut Edit");
  eShortcut_ = new QLineEdit(shortcut, this);
  eShortcut_->setObjectName("eShortcut");
  eDescr_ = new QLineEdit(description, this);
  eDescr_->setObjectName("eDescr");
  auto* grid = new QGridLayout;
  auto* l1 = new QLabel("&Shortcut:", this);
  l1->setObjectName("labShortcut");
  l1->setBuddy(eShortcut_);
  auto* l2 = new QLabel("&Description:", this);
  l2->setObjectName("labDescr");
  l2->setBuddy(eDescr_);
  grid->addWidget(l1, 0, 0);
  grid->addWidget(eShortcut_, 0, 1);
  grid->addWidget(l2, 1, 0);
  grid->addWidget(eDescr_, 1, 1);
  btnOK_ = new QPushButton("OK", this);
  btnOK_->setObjectName("btnOK");
  btnOK_->setDefault(true);
  auto* btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  connect(btnOK_, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto check = [this] { btnOK_->setEnabled(IsValidTemplateShortcut(eShortcut_->text().toStdString())); };
  connect(eShortcut_, &QLineEdit::textChanged, this, check);
  check();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK_);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  resize(360, 120);
  TranslateWidget(this, "fmCodeTemplateEdit");
}

QString TfmCodeTemplateEdit::shortcut() const { return eShortcut_->text(); }
QString TfmCodeTemplateEdit::description() const { return eDescr_->text(); }

// Reads every entry's file in table order, so entries_[i], table_.entries()[i] and combo row i
// always match; an unreadable file gives an empty copy that is not marked changed.
TfmCodeTemplate::TfmCodeTemplate(HighlighterTable& table, CodeTemplateStore& store, int selected,
                                 Prompter& prompter, QWidget* parent)
    : QDialog(parent), table_(table), store_(store), prompter_(prompter) {
  setObjectName("fmCodeTemplate");
  setWindowTitle("Code Template");
  for (const THighLighter& e : table_.entries()) {
    EntryCopy copy;
    if (auto text = ReadTemplateFile(store_.FileOf(e.name))) copy.templates = ReadTemplatesForDialog(*text);
    entries_.push_back(std::move(copy));
  }
  cbHL_ = new QComboBox(this);
  cbHL_->setObjectName("cbHL");
  for (const THighLighter& e : table_.entries()) cbHL_->addItem(Q(e.name));
  lvSh_ = new QTreeWidget(this);
  lvSh_->setObjectName("lvSh");
  lvSh_->setColumnCount(2);
  lvSh_->setHeaderLabels({Q(TranslatedText(12000, "Name")), Q(TranslatedText(12001, "Description"))});
  lvSh_->setRootIsDecorated(false);
  lvSh_->setColumnWidth(0, 120);
  memoEditor_ = std::make_unique<Editor>();
  memo_ = new EditorView(*memoEditor_, this);
  memo_->setObjectName("memo");
  const TEditorCfg& cfg = EditorCfg();
  memoEditor_->setTabWidth(std::max(1, cfg.TabWidth));
  memo_->setEditorFont(FontSpec{cfg.FontName, std::max(1, cfg.FontSize)});
  memo_->setExtraLineSpacing(std::max(0, cfg.ExtraLineSpacing));
  memo_->setCaretShapes(cfg.InsertCaretShape, cfg.OverwriteCaretShape);
  memo_->setGutter(0, false);

  auto label = [this](const char* name, const char* text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    l->setBuddy(buddy);
    return l;
  };
  auto button = [this](const char* name, const char* text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
  };
  QPushButton* btnAdd = button("btnAdd", "&Add");
  QPushButton* btnEdit = button("btnEdit", "&Edit");
  QPushButton* btnDelete = button("btnDelete", "&Delete");
  QPushButton* btnOK = button("btnOK", "&OK");
  QPushButton* btnCancel = button("btnCancel", "Cancel");
  btnOK->setDefault(true);

  auto* side = new QVBoxLayout;
  side->addWidget(btnAdd);
  side->addWidget(btnEdit);
  side->addWidget(btnDelete);
  side->addStretch(1);
  auto* top = new QGridLayout;
  top->addWidget(label("labHL", "&Highlighter:", cbHL_), 0, 0);
  top->addWidget(cbHL_, 0, 1);
  top->addWidget(label("labSh", "&Template:", lvSh_), 1, 0, 1, 2);
  top->addWidget(lvSh_, 2, 0, 1, 2);
  top->addLayout(side, 2, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(label("labCode", "&Code:", memo_));
  layout->addWidget(memo_, 2);
  layout->addLayout(buttons);
  resize(560, 480);

  connect(cbHL_, &QComboBox::currentIndexChanged, this, [this](int i) { showEntry(i); });
  connect(lvSh_, &QTreeWidget::currentItemChanged, this, [this] { showBody(); });
  // Chains to any handler the editor already had. Unless the change came from showBody or
  // fillList, it splits the editor's text into the current template's body and marks the shown
  // entry changed.
  memoEditor_->onChange = [this, previous = memoEditor_->onChange] {
    if (previous) previous();
    if (filling_) return;
    if (CodeTemplate* t = current()) {
      t->body = SplitBody(memoEditor_->text());
      entries_[static_cast<std::size_t>(shown_)].changed = true;
    }
  };
  // Shared by Add, Edit and double-click. Edit with no selected template does nothing, and a
  // cancelled dialog or an empty shortcut leaves the copy untouched.
  auto edit = [this](bool adding) {
    CodeTemplate* t = adding ? nullptr : current();
    if (!adding && !t) return;
    TfmCodeTemplateEdit dlg(t ? Q(t->shortcut) : QString(), t ? Q(t->description) : QString(), this);
    if (dlg.exec() != QDialog::Accepted || dlg.shortcut().isEmpty()) return;
    if (adding) {
      addTemplate(dlg.shortcut(), dlg.description());
      memo_->setFocus();
    } else {
      editTemplate(dlg.shortcut(), dlg.description());
    }
  };
  connect(btnAdd, &QPushButton::clicked, this, [edit] { edit(true); });
  connect(btnEdit, &QPushButton::clicked, this, [edit] { edit(false); });
  connect(lvSh_, &QTreeWidget::itemDoubleClicked, this, [edit] { edit(false); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { deleteTemplate(); });
  connect(btnOK, &QPushButton::clicked, this, [this] {
    saveChanged();
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  TranslateWidget(this, "fmCodeTemplate");
  // The first addItem already made index 0 current before the signal was connected, so
  // setCurrentIndex(0) emits nothing; showEntry is then called directly. With no entries shown_
  // stays -1 and every action returns early.
  const int count = static_cast<int>(entries_.size());
  const int first = selected >= 0 && selected < count ? selected : 0;
  if (count > 0) {
    cbHL_->setCurrentIndex(first);
    if (shown_ != first) showEntry(first);
  }
}

// Clears the change handler first, since it captures this and the editor outlives this body.
TfmCodeTemplate::~TfmCodeTemplate() {
  memoEditor_->onChange = nullptr;
  delete memo_;  // the view refers to the editor: it goes first
}

// Maps the selected row to its template through the index stored in UserRole. It returns null when
// no entry is shown, no row is selected or the index is out of range. The pointer holds only until
// that entry's vector changes.
CodeTemplate* TfmCodeTemplate::current() {
  if (shown_ < 0) return nullptr;
  QTreeWidgetItem* item = lvSh_->currentItem();
  if (!item) return nullptr;
  const int index = item->data(0, Qt::UserRole).toInt();
  auto& list = entries_[static_cast<std::size_t>(shown_)].templates;
  return index >= 0 && index < static_cast<int>(list.size()) ? &list[static_cast<std::size_t>(index)] : nullptr;
}

// Gives both the editor and the view the entry's highlighter, then rebuilds the list with the
// first row selected.
void TfmCodeTemplate::showEntry(int index) {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return;
  shown_ = index;
  const THighLighter& entry = table_.entries()[static_cast<std::size_t>(index)];
  memoEditor_->setHighlighter(entry.highlighter);
  memo_->setHighlighter(entry.highlighter);
  fillList(0);
}

// filling_ is held while rows are cleared and added, because both move the current item and would
// load bodies mid-rebuild; showBody then runs once for the final row. selectRow is clamped, so a
// row past the end selects the last row.
void TfmCodeTemplate::fillList(int selectRow) {
  filling_ = true;
  lvSh_->clear();
  auto& list = entries_[static_cast<std::size_t>(shown_)].templates;
  // Rows sorted by shortcut; each keeps its place in the copy (the order written back).
  std::vector<int> order(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) order[i] = static_cast<int>(i);
  // Stable, so shortcuts equal without case keep their file order. For a copy holding for, If, do,
  // the rows read do, for, If and carry the indexes 2, 0, 1.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return QString::compare(Q(list[static_cast<std::size_t>(a)].shortcut), Q(list[static_cast<std::size_t>(b)].shortcut),
                            Qt::CaseInsensitive) < 0;
  });
  for (int i : order) {
    const CodeTemplate& t = list[static_cast<std::size_t>(i)];
    auto* item = new QTreeWidgetItem(lvSh_, {Q(t.shortcut), Q(t.description)});
    item->setData(0, Qt::UserRole, i);
  }
  filling_ = false;
  if (lvSh_->topLevelItemCount() > 0)
    lvSh_->setCurrentItem(lvSh_->topLevelItem(std::clamp(selectRow, 0, lvSh_->topLevelItemCount() - 1)));
  showBody();
}

// Nested calls return at once, and setText's onChange is blocked by the same flag, so loading a
// body never marks the entry changed. With no template, the editor is emptied and made read-only.
void TfmCodeTemplate::showBody() {
  if (filling_) return;
  filling_ = true;
  const CodeTemplate* t = current();
  memoEditor_->setText(t ? JoinBody(t->body) : std::string());
  memoEditor_->setReadOnly(!t);
  filling_ = false;
}

// Appends, so a new template comes last in the written file. After the sorted rebuild, the loop
// selects the row whose stored index is the new last one. Duplicate shortcuts are not rejected.
void TfmCodeTemplate::addTemplate(const QString& shortcut, const QString& description) {
  if (shown_ < 0) return;
  EntryCopy& e = entries_[static_cast<std::size_t>(shown_)];
  e.templates.push_back({shortcut.toStdString(), description.toStdString(), {}});
  e.changed = true;
  fillList(0);
  const int index = static_cast<int>(e.templates.size()) - 1;
  for (int r = 0; r < lvSh_->topLevelItemCount(); ++r)
    if (lvSh_->topLevelItem(r)->data(0, Qt::UserRole).toInt() == index) lvSh_->setCurrentItem(lvSh_->topLevelItem(r));
}

// Updates the row's texts in place without resorting. The stored index stays valid because the
// vector is not touched.
void TfmCodeTemplate::editTemplate(const QString& shortcut, const QString& description) {
  CodeTemplate* t = current();
  if (!t) return;
  t->shortcut = shortcut.toStdString();
  t->description = description.toStdString();
  entries_[static_cast<std::size_t>(shown_)].changed = true;
  QTreeWidgetItem* item = lvSh_->currentItem();
  item->setText(0, shortcut);
  item->setText(1, description);
}

// Erasing shifts the index of every later template, so the list is rebuilt. fillList(row) keeps
// the selection at the same position, or on the new last row when the last one was deleted.
void TfmCodeTemplate::deleteTemplate() {
  QTreeWidgetItem* item = lvSh_->currentItem();
  if (!item || shown_ < 0) return;
  const int row = lvSh_->indexOfTopLevelItem(item);
  EntryCopy& e = entries_[static_cast<std::size_t>(shown_)];
  e.templates.erase(e.templates.begin() + item->data(0, Qt::UserRole).toInt());
  e.changed = true;
  fillList(row);
}

// On a failed write it shows the error, leaves the entry marked changed and goes on with the
// others. Only after a successful write is the store's set reloaded, so expansion sees the new
// templates at once.
void TfmCodeTemplate::saveChanged() {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].changed) continue;
    const std::string& name = table_.entries()[i].name;
    const std::filesystem::path file = store_.FileOf(name);
    if (!WriteFileAtomically(file, WriteTemplates(entries_[i].templates)).ok()) {
      ShowSaveError(file.string(), prompter_);
      continue;
    }
    entries_[i].changed = false;
    store_.ReloadTemplates(name);
  }
}

}  // namespace qv
