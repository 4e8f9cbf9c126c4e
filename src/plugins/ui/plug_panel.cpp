// The Plug Panel and its tabs.
#include "plugins/ui/plug_panel.h"

#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qv {

namespace {

// A tab page remembers the plug-in window inside it and the height kept free below it.
constexpr const char* kWindowProperty = "qvPluginWindow";
// Holds the tab's heightOffset as an int on the page.
constexpr const char* kOffsetProperty = "qvTabHeightOffset";

}  // namespace

// The page control fills the window with no margins and shows its tabs at the bottom. Plug-in
// windows inside the tabs are sized by setGeometry rather than a layout, so the page control's
// resizes are watched.
TfmPlugWin::TfmPlugWin(QWidget* parent) : QWidget(parent) {
  setObjectName("fmPlugWin");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pageControl_ = new QTabWidget(this);
  pageControl_->setObjectName("PageControl1");
  pageControl_->setTabPosition(QTabWidget::South);
  layout->addWidget(pageControl_);
  pageControl_->installEventFilter(this);
}

// The base result is returned, so the resize still reaches the page control.
bool TfmPlugWin::eventFilter(QObject* watched, QEvent* e) {
  if (watched == pageControl_ && e->type() == QEvent::Resize) placeWindows();
  return QWidget::eventFilter(watched, e);
}

// A window that was moved out of its page, as ReturnToMainWindow does, is skipped. The height is
// floored at 0: a page control 400 high with offset 30 gives 370, and with offset 500 it gives 0.
void TfmPlugWin::placeWindows() {
  for (int i = 0; i < pageControl_->count(); ++i) {
    QWidget* page = pageControl_->widget(i);
    auto* window = qvariant_cast<QObject*>(page->property(kWindowProperty));
    auto* w = qobject_cast<QWidget*>(window);
    if (!w || w->parentWidget() != page) continue;
    const int offset = page->property(kOffsetProperty).toInt();
    w->setGeometry(0, 0, pageControl_->width(), std::max(0, pageControl_->height() - offset));
  }
}

PlugPanel::PlugPanel(QMainWindow& mainWindow) : main_(mainWindow) {}

PlugPanel::~PlugPanel() = default;

// The pointer is compared with every existing widget's address, so a pointer that names no widget
// is never used. The cost grows with the number of widgets.
QWidget* PlugPanel::LiveWidget(PluginWindow window) {
  if (!window) return nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (static_cast<void*>(w) == window) return w;
  return nullptr;
}

// The dock and the plug-in window are created on first use. Their QPointer members become null if
// either is deleted, so they are created again then.
void PlugPanel::ShowPanel() {
  if (!dock_) {
    dock_ = new QDockWidget("Plug Panel", &main_);
    dock_->setObjectName("dpPlugPan");
    dock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    main_.addDockWidget(Qt::RightDockWidgetArea, dock_);
  }
  if (!plugWin_) {
    plugWin_ = new TfmPlugWin(dock_);
    dock_->setWidget(plugWin_);
  }
  dock_->show();
  plugWin_->show();
}

// Tabs are identified by caption text only; -1 comes back when there is no panel.
int PlugPanel::indexOf(const std::string& caption) const {
  if (!plugWin_) return -1;
  const QString text = QString::fromStdString(caption);
  QTabWidget* pc = plugWin_->pageControl();
  for (int i = 0; i < pc->count(); ++i)
    if (pc->tabText(i) == text) return i;
  return -1;
}

// Refused before the panel exists, for a caption already in use, for a pointer that is not a live
// widget, and for the main window or any of its ancestors. The new tab goes first and becomes
// current, and the window is sized as placeWindows does.
bool PlugPanel::AddTab(const std::string& caption, PluginWindow window, std::int32_t heightOffset) {
  if (!plugWin_ || indexOf(caption) >= 0) return false;
  QWidget* w = LiveWidget(window);
  if (!w || w == &main_ || w->isAncestorOf(&main_)) return false;
  QTabWidget* pc = plugWin_->pageControl();
  auto* page = new QWidget;
  page->setProperty(kWindowProperty, QVariant::fromValue<QObject*>(w));
  page->setProperty(kOffsetProperty, heightOffset);
  pc->insertTab(0, page, QString::fromStdString(caption));
  pc->setCurrentIndex(0);
  w->setParent(page);
  w->setGeometry(0, 0, pc->width(), std::max(0, pc->height() - heightOffset));
  w->show();
  return true;
}

// Deleting the page also deletes any widget still parented to it.
void PlugPanel::RemoveTab(const std::string& caption) {
  const int index = indexOf(caption);
  if (index < 0) return;
  QWidget* page = plugWin_->pageControl()->widget(index);
  plugWin_->pageControl()->removeTab(index);
  delete page;
}

void PlugPanel::ActivateTab(const std::string& caption) {
  const int index = indexOf(caption);
  if (index >= 0) plugWin_->pageControl()->setCurrentIndex(index);
}

// nullopt only when there is no panel; with no tabs currentIndex gives -1.
std::optional<int> PlugPanel::ActiveTabIndex() const {
  if (!plugWin_) return std::nullopt;
  return plugWin_->pageControl()->currentIndex();
}

// An index out of range is ignored.
void PlugPanel::SetActiveTabIndex(int index) {
  if (plugWin_ && index >= 0 && index < plugWin_->pageControl()->count())
    plugWin_->pageControl()->setCurrentIndex(index);
}

// The window is hidden and reparented to the main window, so it no longer depends on its tab page.
void PlugPanel::ReturnToMainWindow(PluginWindow window) {
  QWidget* w = LiveWidget(window);
  if (!w || w == &main_) return;
  w->hide();
  w->setParent(&main_);
}

}  // namespace qv
