// The output console page of the bottom window: the captured lines, jumping to the file and
// line a line names, copying, clearing, its font, and Terminate.
#pragma once
#include <QPointer>

#include <functional>
#include <memory>

#include "platform/prompter.h"
#include "shell/ui/bottom_window_page.h"
#include "tools/output_console.h"

class QAction;
class QListView;
class QPushButton;
class QTimer;

namespace qv {

class BottomWindow;

// The console's lines as a list, taken in batches when the event loop comes round.
class ConsoleLineModel final : public BatchedListModel {
 public:
  explicit ConsoleLineModel(const OutputConsole& console, QObject* parent = nullptr);
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  int storedRows() const override;

  const OutputConsole& console_;
};

class TfmBtmWinOutputConsole final : public TfmBtmWinPage, private ConsoleView {
  Q_OBJECT
 public:
  // checkFiles re-checks the open documents after a run; prompter asks for the font.
  TfmBtmWinOutputConsole(BottomWindow& owner, QWidget* parent, Prompter& prompter, std::function<void()> checkFiles);
  ~TfmBtmWinOutputConsole() override;

  OutputConsole& console() { return *console_; }
  QListView* list() const { return list_; }
  QPushButton* terminateButton() const { return btnTerminate_; }
  QAction* acSetFont() const { return setFont_; }

  void LoadPageSettings() override;
  void SavePageSettings() override;
  void JumpToLine() override;
  void CopySelectedLine() override;
  void CopyContents() override;
  void ClearPage() override;
  bool CanJumpToLine() const override;
  bool CanCopySelectedLine() const override;
  bool CanCopyContents() const override;
  bool CanClear() const override;
  QString PageCaption() const override;

 private:
  // ConsoleView
  void linesAdded(std::size_t first, std::size_t count) override;
  void linesCleared() override;
  void terminateVisible(bool visible) override;
  void runEnded(bool selectLast) override;
  void checkFilesOnDisk() override;

  const ConsoleLine* selectedLine() const;
  void applyFont(const FontSpec& font);
  void selectRow(int row);

  Prompter& prompter_;
  std::function<void()> checkFiles_;
  std::unique_ptr<OutputConsole> console_;
  ConsoleLineModel* model_ = nullptr;
  QListView* list_ = nullptr;
  QPushButton* btnTerminate_ = nullptr;
  QAction* setFont_ = nullptr;
  QTimer* batch_ = nullptr;
  FontSpec font_;
  bool fontChanged_ = false;
};

}  // namespace qv
