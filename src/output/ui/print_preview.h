// The Print Preview window: the job's pages, page keys, zoom by menu and by mouse click, and
// printing from the preview.
#pragma once
#include <QDialog>

#include "output/preview_zoom.h"

class QLabel;
class QPrinter;
class QPrintPreviewWidget;

namespace qv {

class PrintJob;

class TfmPrnPreview : public QDialog {
  Q_OBJECT
 public:
  TfmPrnPreview(PrintJob& job, QWidget* parent = nullptr);
  ~TfmPrnPreview() override;

  void firstPage();
  void previousPage();
  void nextPage();
  void lastPage();
  void setZoom(PreviewZoom zoom);
  PreviewZoom zoom() const { return zoom_; }
  int currentPage() const;
  int pageCount() const;
  // Runs the job's print dialog; closes the preview when printing took place.
  void printDocument();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void paintPages(QPrinter* printer);
  void showPage();
  int shownPercent() const;

  PrintJob& job_;
  QPrintPreviewWidget* preview_ = nullptr;
  QLabel* status_ = nullptr;
  PreviewZoom zoom_;
};

}  // namespace qv
