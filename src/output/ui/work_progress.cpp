// Progress with Cancel for long work on the window's thread.
#include "output/ui/work_progress.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QProgressDialog>

#include "config/translation.h"
#include "config/ui/translate_widget.h"

namespace qv {

WorkProgress::WorkProgress(QWidget* parent, QString label, const char* objectName)
    : parent_(parent), label_(std::move(label)), objectName_(objectName),
      startedMs_(QDateTime::currentMSecsSinceEpoch()) {}

WorkProgress::~WorkProgress() = default;

bool WorkProgress::update(long long done, long long total) {
  if (!dialog_ && QDateTime::currentMSecsSinceEpoch() - startedMs_ > 500) {
    dialog_ = std::make_unique<QProgressDialog>(label_, QString::fromStdString(TranslatedText(15010, "Cancel")),
                                                0, 1000, parent_);
    dialog_->setObjectName(objectName_);
    // A named label, so the form's section in a language file can translate it.
    auto* label = new QLabel(label_, dialog_.get());
    label->setObjectName("lblProgress");
    dialog_->setLabel(label);
    TranslateWidget(dialog_.get());
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setMinimumDuration(0);
    dialog_->show();
  }
  if (!dialog_) return true;
  dialog_->setValue(static_cast<int>(total > 0 ? done * 1000 / total : 0));
  QApplication::processEvents();
  return !dialog_->wasCanceled();
}

}  // namespace qv
