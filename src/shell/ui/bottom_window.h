// The bottom window: a dock at the bottom of the main window holding one container with two
// pages, 1 the search results and 2 the output console. The pages' subsystems register how
// their page is made; the container and a page are created the first time they are shown.
#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>

class QDockWidget;
class QMainWindow;
class QStackedWidget;
class QTabBar;

namespace qv {

class DocumentHost;
class TfmBtmWinPage;
class BottomWindow;

inline constexpr int kViewSearchResults = 1;
inline constexpr int kViewOutputConsole = 2;

// The container (objectName "fmBtmWin"): a tab strip of the two views over the pages.
class TfmBtmWinContainer : public QWidget {
  Q_OBJECT
 public:
  explicit TfmBtmWinContainer(BottomWindow& owner, QWidget* parent = nullptr);
  ~TfmBtmWinContainer() override;

  // Shows the view's page in front (creating it the first time) and selects its tab.
  void ShowView(int view);
  int CurrentView() const { return current_; }
  TfmBtmWinPage* Page(int view) const;
  QTabBar* tabs() const { return tabs_; }
  // A strip of a few rows below the documents.
  QSize sizeHint() const override { return {400, 150}; }

 private:
  BottomWindow& owner_;
  QTabBar* tabs_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QWidget* empty_ = nullptr;  // shown for a view whose page nobody provides
  std::map<int, TfmBtmWinPage*> pages_;
  int current_ = kViewSearchResults;
};

class BottomWindow : public QObject {
  Q_OBJECT
 public:
  using PageFactory = std::function<TfmBtmWinPage*(BottomWindow& owner, QWidget* parent)>;

  // visibleFlag is the BtmWinVsbl switch: kept equal to whether the dock is shown.
  BottomWindow(QMainWindow& window, DocumentHost& documents, bool& visibleFlag);
  ~BottomWindow() override;
  // The main window's bottom window, or nullptr when it has none.
  static BottomWindow* Of(QWidget& mainWindow);

  // How a view's page is made; its tab caption until the page exists.
  void RegisterPage(int view, QString caption, PageFactory make);
  QString DefaultCaption(int view) const;
  TfmBtmWinPage* MakePage(int view, QWidget* parent);

  // The container, created on first use (its current view read from the settings).
  TfmBtmWinContainer& Container();
  TfmBtmWinContainer* ExistingContainer() const { return container_; }
  // The view's page, created (with the container) when needed; nullptr when none is registered.
  TfmBtmWinPage* Page(int view);

  // Shows the dock with the view's page in front.
  void ShowBottomView(int view);
  // Hides the dock when it is shown with that view in front, else shows the view.
  void ToggleBottomView(int view);
  // Shows the dock keeping its current page (BtmWinVsbl), or hides it.
  void SetShown(bool shown);
  void Hide() { SetShown(false); }
  bool IsShown() const { return shown_; }
  // Whether the dock is shown with this view in front (the check mark of the view's command).
  bool IsViewShown(int view) const;
  int CurrentView() const;

  void FocusActiveDocument();
  DocumentHost& documents() { return documents_; }
  QDockWidget* dock() const;

 signals:
  void viewChanged(int view);

 private:
  class Dock;
  QMainWindow& window_;
  DocumentHost& documents_;
  bool& shown_;
  QPointer<Dock> dock_;
  TfmBtmWinContainer* container_ = nullptr;
  struct Registered {
    QString caption;
    PageFactory make;
  };
  std::map<int, Registered> factories_;
};

}  // namespace qv
