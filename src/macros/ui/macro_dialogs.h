// The macro dialogs: start recording / edit macro, play selection, and manage.
#pragma once
#include <QDialog>
#include <QLineEdit>

#include <functional>
#include <vector>

#include "editor/shortcut.h"
#include "macros/macro_file.h"

class QCheckBox;
class QTreeWidget;

namespace qv {

class TMacros;

// A field that takes the next key combination pressed in it as the hotkey.
class THotKeyEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit THotKeyEdit(QWidget* parent = nullptr);
  Shortcut hotkey() const { return hotkey_; }
  void setHotkey(Shortcut s);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  Shortcut hotkey_;
};

class TfmMacroStartRecording : public QDialog {
  Q_OBJECT
 public:
  enum class Mode { Start, Edit };
  // `accepts` runs the hotkey checks on OK; false keeps the dialog open at the hotkey.
  TfmMacroStartRecording(Mode mode, const QString& name, Shortcut hotkey, bool enabled,
                         std::function<bool(Shortcut)> accepts, QWidget* parent = nullptr);
  QString name() const;  // trimmed
  Shortcut hotkey() const;
  bool enabledTicked() const;
  THotKeyEdit* hotkeyEdit() const { return hkMacro_; }
  QLineEdit* nameEdit() const { return eName_; }

 private:
  QLineEdit* eName_;
  THotKeyEdit* hkMacro_;
  QCheckBox* cbEnabled_;
};

// The list of macros sorted by name; Play plays the selected one by its hotkey.
class TfmMacroSelect : public QDialog {
  Q_OBJECT
 public:
  TfmMacroSelect(const std::vector<Macro>& macros, QWidget* parent = nullptr);
  // The hotkey of the chosen row after Play.
  Shortcut chosen() const { return chosen_; }

 private:
  QTreeWidget* lvMacros_;
  Shortcut chosen_;
};

// Works on copies; the result replaces the store's list only when something changed.
class TfmMacroManage : public QDialog {
  Q_OBJECT
 public:
  // The edit dialog's hotkey checks against the copies: kRefused, kAccepted, or the index of
  // another macro that gives up the hotkey (deleted once the dialog is confirmed).
  static constexpr int kRefused = -2, kAccepted = -1;
  using HotkeyCheck = std::function<int(const std::vector<Macro>& copies, Shortcut hotkey, Shortcut initial)>;
  TfmMacroManage(std::vector<Macro> macros, HotkeyCheck hotkeyCheck, QWidget* parent = nullptr);
  bool changed() const { return changed_; }
  const std::vector<Macro>& copies() const { return copies_; }
  void editRow(int row, const QString& name, Shortcut hotkey, bool enabled);
  void deleteRow();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void fill(int selectRow);
  void edit();

  std::vector<Macro> copies_;
  HotkeyCheck hotkeyCheck_;
  QTreeWidget* lvMacros_;
  bool changed_ = false;
};

}  // namespace qv
