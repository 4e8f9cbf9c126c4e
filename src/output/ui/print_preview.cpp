// The Print Preview window.
#include "output/ui/print_preview.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "config/safe_registry.h"
#include "config/translation.h"
#include "config/ui/translate_widget.h"
#include "output/ui/print_job.h"
#include "output/ui/print_runner.h"

namespace qv {

namespace {

// Registry key under which the preview window's placement is saved.
constexpr std::string_view kPlacementKey = "\\Software\\Quirvane\\Quirvane\\fmPrnPreview\\";

QString T(int id, const char* english) { return QString::fromStdString(TranslatedText(id, english)); }

// Adapts this dialog to the registry's placement reader and writer. A rectangle is stored as left,
// top, right and bottom.
class DialogPlacement final : public PlacedWindow {
 public:
  explicit DialogPlacement(QWidget& w) : w_(w) {}
  WindowPlacement placement() const override {
    // While maximized, the normal geometry is saved, so restoring brings back the unmaximized
    // size.
    const QRect r = w_.isMaximized() ? w_.normalGeometry() : w_.geometry();
    return {{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}, w_.isMaximized()};
  }
  void setNormalRect(const NormalRect& rect) override {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // A saved rectangle of 200×150 or smaller is ignored.
    if (width > 200 && height > 150) w_.setGeometry(rect.left, rect.top, width, height);
  }
  void maximize() override { w_.setWindowState(w_.windowState() | Qt::WindowMaximized); }

 private:
  QWidget& w_;
};

}  // namespace

TfmPrnPreview::TfmPrnPreview(PrintJob& job, QWidget* parent) : QDialog(parent), job_(job) {
  setObjectName("fmPrnPreview");
  setWindowTitle("Print Preview");
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  resize(800, 700);
  // Pages are painted into a PDF-format printer object rather than a system printer. The lambda
  // deletes it when the dialog is destroyed.
  QPrinter* printer = new QPrinter(QPrinter::HighResolution);
  printer->setFullPage(true);
  printer->setOutputFormat(QPrinter::PdfFormat);
  preview_ = new QPrintPreviewWidget(printer, this);
  preview_->setObjectName("PreviewBox");
  // The preview asks for all pages through paintPages whenever it repaints. previewChanged
  // refreshes the page label.
  connect(preview_, &QPrintPreviewWidget::paintRequested, this, &TfmPrnPreview::paintPages);
  connect(preview_, &QPrintPreviewWidget::previewChanged, this, &TfmPrnPreview::showPage);
  connect(this, &QObject::destroyed, [printer] { delete printer; });
  // Clicks on the page reach the widget's inner view and its viewport.
  for (QWidget* w : preview_->findChildren<QWidget*>()) w->installEventFilter(this);

  auto* bar = new QToolBar(this);
  bar->setObjectName("ToolBar");
  auto add = [&](const char* name, const QString& hint, QKeySequence key, auto slot) {
    QAction* a = bar->addAction(hint);
    a->setObjectName(name);
    a->setToolTip(hint);
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  add("acFirst", T(9050, "First page"), QKeySequence(Qt::Key_Home), &TfmPrnPreview::firstPage);
  add("acPrev", T(9051, "Previous page"), QKeySequence(Qt::Key_PageUp), &TfmPrnPreview::previousPage);
  add("acNext", T(9052, "Next page"), QKeySequence(Qt::Key_PageDown), &TfmPrnPreview::nextPage);
  add("acLast", T(9053, "Last page"), QKeySequence(Qt::Key_End), &TfmPrnPreview::lastPage);
  QAction* zoom = add("acZoom", T(9054, "Zoom"), QKeySequence(), [this] { setZoom({ZoomMode::WholePage, 100}); });
  auto* zoomMenu = new QMenu(this);
  zoomMenu->setObjectName("pmZoom");
  zoomMenu->addAction("Whole Page", this, [this] { setZoom({ZoomMode::WholePage, 100}); })
      ->setObjectName("miWholePage");
  zoomMenu->addAction("Page Width", this, [this] { setZoom({ZoomMode::PageWidth, 100}); })
      ->setObjectName("miPageWidth");
  for (int p : {25, 50, 100, 200, 400})
    zoomMenu->addAction(QString("%1%").arg(p), this, [this, p] { setZoom({ZoomMode::Percent, p}); });
  zoom->setMenu(zoomMenu);
  if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(zoom)))
    button->setPopupMode(QToolButton::MenuButtonPopup);
  add("acPrint", T(9055, "Print document"), QKeySequence(Qt::CTRL | Qt::Key_P), &TfmPrnPreview::printDocument);
  add("acClose", "Close", QKeySequence(Qt::Key_Escape), &QDialog::reject);

  auto* statusBar = new QStatusBar(this);
  status_ = new QLabel(statusBar);
  status_->setObjectName("StatusBar");
  statusBar->addWidget(status_, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(bar);
  layout->addWidget(preview_, 1);
  layout->addWidget(statusBar);

  // Placement is restored only when the key already exists. The destructor opens it with true to
  // write.
  TSafeRegistry reg;
  if (reg.KeyExists(kPlacementKey) && reg.OpenKey(kPlacementKey, false)) {
    DialogPlacement placed(*this);
    reg.ReadFormPlacement(placed);
    reg.CloseKey();
  }
  TranslateWidget(this, "fmPrnPreview");
  setZoom({ZoomMode::WholePage, 100});
  firstPage();
}

TfmPrnPreview::~TfmPrnPreview() {
  TSafeRegistry reg;
  if (reg.OpenKey(kPlacementKey, true)) {
    DialogPlacement placed(*this);
    reg.WriteFormPlacement(placed);
    reg.CloseKey();
  }
}

// Prints every page (to = 0) into the preview's printer. The job lays itself out on the first
// call.
void TfmPrnPreview::paintPages(QPrinter* printer) {
  job_.print(*printer, 1, 0);
  showPage();
}

int TfmPrnPreview::currentPage() const { return preview_->currentPage(); }
int TfmPrnPreview::pageCount() const { return preview_->pageCount(); }

void TfmPrnPreview::showPage() {
  const QString label = T(9020, "Page:");
  status_->setText(pageCount() > 0 ? QString(" %1 %2").arg(label).arg(currentPage()) : QString());
}

void TfmPrnPreview::firstPage() {
  preview_->setCurrentPage(1);
  showPage();
}
void TfmPrnPreview::previousPage() {
  preview_->setCurrentPage(std::max(1, currentPage() - 1));
  showPage();
}
void TfmPrnPreview::nextPage() {
  // Clamped to the last page, so Next on the final page stays there.
  preview_->setCurrentPage(std::min(pageCount(), currentPage() + 1));
  showPage();
}
void TfmPrnPreview::lastPage() {
  preview_->setCurrentPage(pageCount());
  showPage();
}

// Rounds the factor to a whole percent, so 0.499 shows as 50.
int TfmPrnPreview::shownPercent() const { return static_cast<int>(preview_->zoomFactor() * 100 + 0.5); }

void TfmPrnPreview::setZoom(PreviewZoom zoom) {
  // zoom_ is kept so that the next click on the page can compute a new zoom from it.
  zoom_ = zoom;
  switch (zoom.mode) {
    case ZoomMode::WholePage: preview_->fitInView(); break;
    case ZoomMode::PageWidth: preview_->fitToWidth(); break;
    case ZoomMode::Percent:
      preview_->setZoomMode(QPrintPreviewWidget::CustomZoom);
      preview_->setZoomFactor(zoom.percent / 100.0);
      break;
  }
}

// Any mouse press on the page changes the zoom, with the left button or another button passed to
// ZoomAfterClick. The press is consumed, so the view never receives it.
bool TfmPrnPreview::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    const auto* me = static_cast<QMouseEvent*>(event);
    setZoom(ZoomAfterClick(zoom_, shownPercent(), me->button() == Qt::LeftButton));
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfmPrnPreview::printDocument() {
  // The preview closes only when RunPrintDialog returns true.
  if (RunPrintDialog(job_, this)) accept();
}

}  // namespace qv
