// The bottom dock, its container and the creation of its pages.
#include "shell/ui/bottom_window.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "config/safe_registry.h"
#include "config/translation.h"
#include "documents/ui/editor_window.h"
#include "editor/ui/editor_view.h"
#include "platform/registry.h"
#include "shell/ui/bottom_window_page.h"
#include "shell/ui/command_host.h"

namespace qv {
namespace {

// Registry key of the container's settings: CurrentView is read from it when the container is
// built and written back when it is destroyed.
constexpr const char* kBtmWinKey = "\\Software\\Quirvane\\Quirvane\\fmBtmWin";

QString Tr(int id, const char* english) { return QString::fromStdString(TranslatedText(id, english)); }

}  // namespace

// The dock's own close button clears BtmWinVsbl.
class BottomWindow::Dock final : public QDockWidget {
 public:
  Dock(BottomWindow& owner, QWidget* parent) : QDockWidget(parent), owner_(owner) {
    setObjectName("dpBottom");
    // Only closable: the dock can be neither moved nor floated.
    setFeatures(QDockWidget::DockWidgetClosable);
    setAllowedAreas(Qt::BottomDockWidgetArea);
    setWindowTitle(QString());
  }

 protected:
  // The flag is cleared only when the close is accepted. Because shown_ refers to the caller's
  // BtmWinVsbl switch, that switch changes with it.
  void closeEvent(QCloseEvent* e) override {
    QDockWidget::closeEvent(e);
    if (e->isAccepted()) owner_.shown_ = false;
  }

 private:
  BottomWindow& owner_;
};

// ---------------------------------------------------------------------------------------------

TfmBtmWinContainer::TfmBtmWinContainer(BottomWindow& owner, QWidget* parent)
    : QWidget(parent), owner_(owner) {
  setObjectName("fmBtmWin");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  stack_ = new QStackedWidget(this);
  empty_ = new QWidget(stack_);
  stack_->addWidget(empty_);
  tabs_ = new QTabBar(this);
  tabs_->setObjectName("tsBtmWin");
  tabs_->setShape(QTabBar::RoundedSouth);
  tabs_->setDrawBase(false);
  tabs_->setExpanding(false);
  tabs_->addTab(owner.DefaultCaption(kViewSearchResults));
  tabs_->addTab(owner.DefaultCaption(kViewOutputConsole));
  layout->addWidget(stack_, 1);
  layout->addWidget(tabs_);
  Registry reg;
  // Without the key, the member's initial value stands.
  if (reg.OpenKeyReadOnly(kBtmWinKey)) current_ = ReadIntDef(reg, "CurrentView", kViewSearchResults);
  // Any stored value other than 2, for example 0 or 7, becomes view 1, so current_ always names
  // one of the two views.
  if (current_ != kViewOutputConsole) current_ = kViewSearchResults;
  // Tab index 0 is view 1 and index 1 is view 2. A click that misses every tab gives −1 and is
  // ignored. Going through the owner also shows the dock and emits viewChanged.
  connect(tabs_, &QTabBar::tabBarClicked, this, [this](int index) {
    if (index >= 0) owner_.ShowBottomView(index + 1);
  });
}

// Runs before QWidget deletes the children, so every page created so far is still alive when it
// saves its settings.
TfmBtmWinContainer::~TfmBtmWinContainer() {
  for (auto& [view, page] : pages_) page->SavePageSettings();
  Registry reg;
  if (reg.OpenKey(kBtmWinKey, true)) reg.WriteInteger("CurrentView", current_);
}

TfmBtmWinPage* TfmBtmWinContainer::Page(int view) const {
  const auto it = pages_.find(view);
  return it == pages_.end() ? nullptr : it->second;
}

void TfmBtmWinContainer::ShowView(int view) {
  // Normalises the view the same way the constructor does, so ShowView(5) shows the search
  // results.
  if (view != kViewOutputConsole) view = kViewSearchResults;
  TfmBtmWinPage* page = Page(view);
  if (!page) {
    // The factory may return nullptr when no page is registered. Then nothing is stored, the empty
    // widget is shown, and the next call asks the factory again.
    page = owner_.MakePage(view, stack_);
    if (page) {
      pages_[view] = page;
      stack_->addWidget(page);
      page->LoadPageSettings();
      // The page's own caption replaces the registered one on its tab.
      tabs_->setTabText(view - 1, page->PageCaption());
    }
  }
  stack_->setCurrentWidget(page ? static_cast<QWidget*>(page) : empty_);
  current_ = view;
  // Selecting the tab from code then sends no signal from the tab bar.
  const QSignalBlocker block(tabs_);
  tabs_->setCurrentIndex(view - 1);
  if (page) page->UpdateActions();
}

// ---------------------------------------------------------------------------------------------

BottomWindow::BottomWindow(QMainWindow& window, DocumentHost& documents, bool& visibleFlag)
    : QObject(&window), window_(window), documents_(documents), shown_(visibleFlag) {
  // Of() finds the bottom window by this object name.
  setObjectName("BottomWindow");
  dock_ = new Dock(*this, &window);
  window.addDockWidget(Qt::BottomDockWidgetArea, dock_);
  // Starts hidden whatever the visibleFlag says; the flag is not changed here.
  dock_->hide();
}

// The pages save their settings while their owner is still there.
BottomWindow::~BottomWindow() { delete dock_.data(); }

// QPointer gives nullptr once the dock has been deleted.
QDockWidget* BottomWindow::dock() const { return dock_.data(); }

BottomWindow* BottomWindow::Of(QWidget& mainWindow) {
  return mainWindow.findChild<BottomWindow*>("BottomWindow", Qt::FindDirectChildrenOnly);
}

// A second registration for the same view replaces the first and, once the container exists, its
// tab text.
void BottomWindow::RegisterPage(int view, QString caption, PageFactory make) {
  factories_[view] = {std::move(caption), std::move(make)};
  if (container_) container_->tabs()->setTabText(view - 1, factories_[view].caption);
}

QString BottomWindow::DefaultCaption(int view) const {
  if (const auto it = factories_.find(view); it != factories_.end()) return it->second.caption;
  return view == kViewOutputConsole ? Tr(10050, "Output Console") : Tr(4020, "Search Results");
}

TfmBtmWinPage* BottomWindow::MakePage(int view, QWidget* parent) {
  const auto it = factories_.find(view);
  return it == factories_.end() ? nullptr : it->second.make(*this, parent);
}

TfmBtmWinContainer& BottomWindow::Container() {
  if (!container_) {
    container_ = new TfmBtmWinContainer(*this, dock_);
    dock_->setWidget(container_);
    // Showing the stored view at once creates its page through its factory.
    container_->ShowView(container_->CurrentView());
  }
  return *container_;
}

TfmBtmWinPage* BottomWindow::Page(int view) {
  TfmBtmWinContainer& c = Container();
  if (TfmBtmWinPage* p = c.Page(view)) return p;
  const int before = c.CurrentView();
  c.ShowView(view);  // creates the page
  TfmBtmWinPage* p = c.Page(view);
  // Puts the previous view back, so fetching a page does not change which page is in front. For
  // example, with view 1 current, Page(2) creates the console and then shows view 1 again. The
  // dock's visibility is not touched.
  if (before != view) c.ShowView(before);
  return p;
}

void BottomWindow::ShowBottomView(int view) {
  Container().ShowView(view);
  SetShown(true);
  // Emits the normalised view, so ShowBottomView(3) reports 1.
  emit viewChanged(container_->CurrentView());
}

void BottomWindow::ToggleBottomView(int view) {
  if (IsViewShown(view))
    Hide();
  else
    ShowBottomView(view);
}

// The container is created before the dock is shown, so the dock never appears without it. Hiding
// does not create anything.
void BottomWindow::SetShown(bool shown) {
  if (shown) Container();
  shown_ = shown;
  dock_->setVisible(shown);
}

// Always false before the container exists.
bool BottomWindow::IsViewShown(int view) const {
  return shown_ && container_ && container_->CurrentView() == view;
}

int BottomWindow::CurrentView() const { return container_ ? container_->CurrentView() : kViewSearchResults; }

// Does nothing when no editor is active.
void BottomWindow::FocusActiveDocument() {
  if (TfmEditor* d = documents_.activeEditor()) {
    d->activateWindow();
    d->view().setFocus();
  }
}

}  // namespace qv
