// The Favorites and History pages of the file panel.
#pragma once
#include <QWidget>

#include <string>
#include <vector>

class QAction;
class QToolBar;

namespace qv {

class FilePanList;
class Registry;
class TfmFilePan;

// A page with a toolbar over a list whose pop-up menu holds the same actions.
class FilePanListPage : public QWidget {
  Q_OBJECT
 public:
  FilePanListPage(TfmFilePan& panel, const char* name);
  FilePanList* list() const { return lv_; }
  QAction* action(const QString& name) const;
  bool showPath() const { return showPath_; }

 protected:
  QAction* addAction(const char* name, const QString& caption, const QString& hint, const QKeySequence& key = {});
  void addSeparator();
  // Adds a row for a full name, at `at` or at the end.
  void insertRow(const std::string& name, int at = -1);
  void captionRows();
  virtual void updateActions() = 0;

  TfmFilePan& panel_;
  FilePanList* lv_ = nullptr;
  QToolBar* bar_ = nullptr;
  bool showPath_ = true;
};

class TfmFavorites final : public FilePanListPage {
  Q_OBJECT
 public:
  explicit TfmFavorites(TfmFilePan& panel);
  std::vector<std::string> names() const;
  // Adds a name unless it is empty, listed or gone; at a row or appended.
  bool AddName(const std::string& name, int at = -1);
  void Open();
  void Remove();
  void Move(int delta);
  bool changed() const { return changed_; }
  void SaveSettings(Registry& reg);

 protected:
  void updateActions() override;

 private:
  bool changed_ = false;
};

class TfmHistory final : public FilePanListPage {
  Q_OBJECT
 public:
  explicit TfmHistory(TfmFilePan& panel);
  void Reload();
  void SaveSettings(Registry& reg);

 protected:
  void updateActions() override;
};

}  // namespace qv
