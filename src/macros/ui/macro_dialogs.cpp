/*
 * Builds the three macro dialogs on Qt widgets. THotKeyEdit captures a key combination instead of
 * text and feeds TfmMacroStartRecording. That dialog serves both starting a recording and editing
 * a macro, and leaves hotkey validation to a check the caller supplies, which runs on OK.
 * TfmMacroSelect lists macros sorted by name and reports only the chosen row's hotkey.
 * TfmMacroManage edits a private copy of the list, reuses the start dialog for each row, removes a
 * macro that gives up its hotkey, and sets changed() so the caller knows whether to take the
 * copies back.
 */
#include "macros/ui/macro_dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "config/translation.h"
#include "config/ui/translate_widget.h"
#include "shell/ui/command_keys.h"

namespace qv {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Tr(int id, const char* english) { return Q(TranslatedText(id, english)); }
QString KeyText(const Macro& m) { return Q(ShortcutText(Shortcut{m.key, m.shift})); }

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  // With auto-default off, Enter does not trigger whichever button last had focus; only a button
  // made default with setDefault responds.
  b->setAutoDefault(false);
  return b;
}

QTreeWidget* MacroList(QWidget* parent, QStringList headers) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName("lvMacros");
  list->setColumnCount(static_cast<int>(headers.size()));
  list->setHeaderLabels(headers);
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  // Column 0 holds the name; the other columns keep Qt's default width.
  list->setColumnWidth(0, 180);
  return list;
}

}  // namespace

THotKeyEdit::THotKeyEdit(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
  // Shows the text for an empty shortcut until a key is pressed or setHotkey is called.
  setText(Q(ShortcutText({})));
}

void THotKeyEdit::setHotkey(Shortcut s) {
  hotkey_ = s;
  setText(Q(ShortcutText(s)));
}

void THotKeyEdit::keyPressEvent(QKeyEvent* e) {
  const int k = e->key();
  // The keypad modifier is masked out, so Enter on the numeric keypad counts as plain.
  const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  // Enter, Escape and Tab alone belong to the dialog: OK, Cancel, the next field.
  if (plain && (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape || k == Qt::Key_Tab ||
                k == Qt::Key_Backtab)) {
    e->ignore();
    return;
  }
  const Shortcut s = ShortcutOf(*e);
  // Backspace alone clears; any other combination with a key becomes the hotkey.
  if (plain && k == Qt::Key_Backspace) setHotkey({});
  else if (!s.empty()) setHotkey(s);
  e->accept();
}

// The Enabled box exists in both modes but is shown only for Edit, so in Start mode
// enabledTicked() simply returns the enabled flag passed in.
TfmMacroStartRecording::TfmMacroStartRecording(Mode mode, const QString& name, Shortcut hotkey, bool enabled,
                                               std::function<bool(Shortcut)> accepts, QWidget* parent)
    : QDialog(parent) {
  setObjectName("fmMacroStartRecording");
  setWindowTitle(mode == Mode::Start ? Tr(6500, "Start Macro Recording") : Tr(6501, "Edit Macro"));
  eName_ = new QLineEdit(name, this);
  eName_->setObjectName("eName");
  hkMacro_ = new THotKeyEdit(this);
  hkMacro_->setObjectName("hkMacro");
  hkMacro_->setHotkey(hotkey);
  cbEnabled_ = new QCheckBox("&Enabled", this);
  cbEnabled_->setObjectName("cbEnabled");
  cbEnabled_->setChecked(enabled);
  cbEnabled_->setVisible(mode == Mode::Edit);
  auto* grid = new QGridLayout;
  auto* l1 = new QLabel("&Name:", this);
  l1->setObjectName("labName");
  l1->setBuddy(eName_);
  auto* l2 = new QLabel("&Hotkey:", this);
  l2->setObjectName("labHotkey");
  l2->setBuddy(hkMacro_);
  grid->addWidget(l1, 0, 0);
  grid->addWidget(eName_, 0, 1);
  grid->addWidget(l2, 1, 0);
  grid->addWidget(hkMacro_, 1, 1);
  grid->addWidget(cbEnabled_, 2, 1);
  auto* ok = Button(this, "btnOK", "OK");
  ok->setDefault(true);
  auto* cancel = Button(this, "btnCancel", "Cancel");
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // OK runs accepts, when one is given, on the current hotkey. On false the dialog stays open with
  // focus back in the hotkey field, so the user can pick another key and press OK again.
  connect(ok, &QPushButton::clicked, this, [this, accepts] {
    if (accepts && !accepts(hkMacro_->hotkey())) {
      hkMacro_->setFocus();
      return;
    }
    accept();
  });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  resize(340, 140);
  TranslateWidget(this, "fmMacroStartRecording");
  // Set again after TranslateWidget, so whatever that call applied to this form, the final title
  // matches the mode.
  setWindowTitle(mode == Mode::Start ? Tr(6500, "Start Macro Recording") : Tr(6501, "Edit Macro"));
}

QString TfmMacroStartRecording::name() const { return eName_->text().trimmed(); }
Shortcut TfmMacroStartRecording::hotkey() const { return hkMacro_->hotkey(); }
bool TfmMacroStartRecording::enabledTicked() const { return cbEnabled_->isChecked(); }

TfmMacroSelect::TfmMacroSelect(const std::vector<Macro>& macros, QWidget* parent) : QDialog(parent) {
  setObjectName("fmMacroSelect");
  setWindowTitle("Macro Select");
  lvMacros_ = MacroList(this, {Tr(6510, "Name"), Tr(6511, "Shortcut")});
  // Sorting pointers leaves the caller's vector untouched; stable_sort keeps macros whose names
  // compare equal without case in their original order.
  std::vector<const Macro*> sorted;
  for (const Macro& m : macros) sorted.push_back(&m);
  std::stable_sort(sorted.begin(), sorted.end(), [](const Macro* a, const Macro* b) {
    return QString::compare(Q(a->name), Q(b->name), Qt::CaseInsensitive) < 0;
  });
  for (const Macro* m : sorted) {
    auto* item = new QTreeWidgetItem(lvMacros_, {Q(m->name), KeyText(*m)});
    // Each row keeps its hotkey as an integer in UserRole; that value, not the row index, is what
    // the dialog returns.
    item->setData(0, Qt::UserRole, Shortcut{m->key, m->shift}.value());
  }
  // The first row is preselected so Play works without a click; with no macros, Play does nothing.
  if (lvMacros_->topLevelItemCount()) lvMacros_->setCurrentItem(lvMacros_->topLevelItem(0));
  auto* label = new QLabel("&Select macro to play:", this);
  label->setObjectName("labSelect");
  label->setBuddy(lvMacros_);
  auto* play = Button(this, "btnPlay", "Play");
  play->setDefault(true);
  auto* cancel = Button(this, "btnCancel", "Cancel");
  // Shared by the Play button and double-click. With no current row nothing is chosen and the
  // dialog stays open.
  auto choose = [this] {
    QTreeWidgetItem* item = lvMacros_->currentItem();
    if (!item) return;
    chosen_ = Shortcut::fromValue(item->data(0, Qt::UserRole).toInt());
    accept();
  };
  connect(play, &QPushButton::clicked, this, choose);
  connect(lvMacros_, &QTreeWidget::itemDoubleClicked, this, choose);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(play);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(lvMacros_, 1);
  layout->addLayout(buttons);
  resize(380, 300);
  TranslateWidget(this, "fmMacroSelect");
}

TfmMacroManage::TfmMacroManage(std::vector<Macro> macros, HotkeyCheck hotkeyCheck, QWidget* parent)
    : QDialog(parent), copies_(std::move(macros)), hotkeyCheck_(std::move(hotkeyCheck)) {
  setObjectName("fmMacroManage");
  setWindowTitle("Manage Macros");
  lvMacros_ = MacroList(this, {Tr(6510, "Name"), Tr(6511, "Shortcut"), Tr(6512, "Enabled")});
  auto* btnEdit = Button(this, "btnEdit", "&Edit");
  auto* btnDelete = Button(this, "btnDelete", "&Delete");
  auto* ok = Button(this, "btnOK", "OK");
  ok->setDefault(true);
  auto* cancel = Button(this, "btnCancel", "Cancel");
  connect(btnEdit, &QPushButton::clicked, this, [this] { edit(); });
  connect(lvMacros_, &QTreeWidget::itemDoubleClicked, this, [this] { edit(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { deleteRow(); });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* side = new QVBoxLayout;
  side->addWidget(btnEdit);
  side->addWidget(btnDelete);
  side->addStretch(1);
  side->addWidget(ok);
  side->addWidget(cancel);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(lvMacros_, 1);
  layout->addLayout(side);
  resize(520, 300);
  // The list is filled before TranslateWidget, with row 0 current when any macro exists.
  fill(0);
  TranslateWidget(this, "fmMacroManage");
}

// Rebuilds every row from copies_ and selects selectRow clamped into range. For example, deleting
// the last of 3 rows calls fill(2) on 2 rows, which selects row 1.
void TfmMacroManage::fill(int selectRow) {
  lvMacros_->clear();
  for (const Macro& m : copies_)
    new QTreeWidgetItem(lvMacros_, {Q(m.name), KeyText(m), m.disabled ? "No" : "Yes"});
  const int n = lvMacros_->topLevelItemCount();
  if (n) lvMacros_->setCurrentItem(lvMacros_->topLevelItem(std::clamp(selectRow, 0, n - 1)));
}

void TfmMacroManage::edit() {
  QTreeWidgetItem* item = lvMacros_->currentItem();
  if (!item) return;
  const int row = lvMacros_->indexOfTopLevelItem(item);
  const Macro& m = copies_[static_cast<std::size_t>(row)];
  const Shortcut initial{m.key, m.shift};
  // Stays kAccepted when no hotkeyCheck was given, so every hotkey passes.
  int giveUp = kAccepted;
  TfmMacroStartRecording dlg(
      TfmMacroStartRecording::Mode::Edit, Q(m.name), initial, !m.disabled,
      [this, initial, &giveUp](Shortcut s) {
        giveUp = hotkeyCheck_ ? hotkeyCheck_(copies_, s, initial) : kAccepted;
        return giveUp != kRefused;
      },
      this);
  if (dlg.exec() != QDialog::Accepted) return;
  // The edited row is updated first. The macro that gave up the hotkey is removed afterwards,
  // unless its index is this row or out of range.
  editRow(row, dlg.name(), dlg.hotkey(), dlg.enabledTicked());
  if (giveUp >= 0 && giveUp != row && giveUp < static_cast<int>(copies_.size())) {
    copies_.erase(copies_.begin() + giveUp);
    // Removing a row above the edited one moves it up by one, and the selection follows it: edited
    // row 3 with giveUp 1 erases 1 and selects 2.
    fill(giveUp < row ? row - 1 : row);
  }
}

void TfmMacroManage::editRow(int row, const QString& name, Shortcut hotkey, bool enabled) {
  // Rows outside copies_ are ignored. Any accepted edit marks the dialog changed, even when the
  // values are the same.
  if (row < 0 || row >= static_cast<int>(copies_.size())) return;
  Macro& m = copies_[static_cast<std::size_t>(row)];
  m.name = name.toStdString();
  m.key = hotkey.key;
  m.shift = hotkey.shift;
  m.disabled = !enabled;
  changed_ = true;
  fill(row);
}

void TfmMacroManage::deleteRow() {
  QTreeWidgetItem* item = lvMacros_->currentItem();
  if (!item) return;
  const int row = lvMacros_->indexOfTopLevelItem(item);
  // row is the current item's index, so it lies within copies_; fill(row) then selects the row
  // that slid into its place, or the new last row.
  copies_.erase(copies_.begin() + row);
  changed_ = true;
  fill(row);
}

void TfmMacroManage::keyPressEvent(QKeyEvent* e) {
  // Delete without modifiers, once it reaches the dialog, removes the current row; every other key
  // goes to QDialog, which handles Enter and Escape.
  if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) return deleteRow();
  QDialog::keyPressEvent(e);
}

}  // namespace qv
