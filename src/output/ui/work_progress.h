// Progress with Cancel for long work done in slices on the window's thread: nothing shows for
// the first half second, then a modal progress window.
#pragma once
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace qv {

class WorkProgress {
 public:
  WorkProgress(QWidget* parent, QString label, const char* objectName);
  ~WorkProgress();
  WorkProgress(const WorkProgress&) = delete;
  WorkProgress& operator=(const WorkProgress&) = delete;

  // False once the user pressed Cancel.
  bool update(long long done, long long total);

 private:
  QWidget* parent_;
  QString label_;
  const char* objectName_;
  long long startedMs_;
  std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace qv
