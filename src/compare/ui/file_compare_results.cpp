/*
 * Runs a file comparison on a worker thread and shows its rows in a single top-level results
 * window. Open() creates the window once and then reuses it. Compare() stores new sources and
 * settings, and Recompare() fetches both texts and starts a Job whose thread reads files and
 * computes the diff, posting progress and its end back to the window's thread. finish() adopts a
 * completed result into the engine the viewer is registered with, while stop() abandons a running
 * job and clears the rows. The window's placement is restored on construction and saved on
 * destruction.
 */
#include "compare/ui/file_compare_results.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

#include "compare/compare_file_reader.h"
#include "compare/compare_host.h"
#include "compare/ui/diff_viewer.h"
#include "config/safe_registry.h"
#include "config/ui/translate_widget.h"
#include "documents/document_messages.h"
#include "editor/ui/qt_colors.h"

namespace qv {

namespace {
// The one results window: set by Open(), cleared by the destructor.
TfmFileCompareResults* gInstance = nullptr;
}

// One comparison running on its own thread. What it reports reaches the window through queued
// calls, which Qt drops once the window is gone.
struct TfmFileCompareResults::Job {
  explicit Job(std::uint64_t n) : id(n) {}
  const std::uint64_t id;  // reports of an older job are told apart by it
  std::atomic<bool> stop{false};
  std::thread thread;
  DiffResult result;
  CompareReadStatus readStatus = CompareReadStatus::Ok;
  std::string failedFile;
  ~Job() {
    // Destroying a Job raises the stop flag and then joins, so whoever drops the last owner waits
    // for the thread to end.
    stop = true;
    if (thread.joinable()) thread.join();
  }
};

TfmFileCompareResults& TfmFileCompareResults::Open(CompareHost& host) {
  if (!gInstance) {
    gInstance = new TfmFileCompareResults(host);
    // Closing deletes the window, and the destructor resets gInstance, so the next Open() builds a
    // fresh one.
    gInstance->setAttribute(Qt::WA_DeleteOnClose);
  }
  gInstance->show();
  gInstance->raise();
  gInstance->activateWindow();
  return *gInstance;
}

TfmFileCompareResults* TfmFileCompareResults::Instance() { return gInstance; }

TfmFileCompareResults::TfmFileCompareResults(CompareHost& host)
    : QWidget(nullptr, Qt::Window), host_(host) {
  setObjectName("fmFileCompareResults");
  setWindowTitle(tr("Compare Results"));
  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName("tbResults");
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto add = [this](const char* name, const QString& caption) {
    QAction* a = toolbar_->addAction(caption);
    a->setObjectName(name);
    return a;
  };
  acFirst_ = add("acFirst", tr("&First"));
  acLast_ = add("acLast", tr("&Last"));
  acNext_ = add("acNext", tr("&Next"));
  acPrev_ = add("acPrev", tr("&Prev"));
  toolbar_->addSeparator();
  acRecompare_ = add("acRecompare", tr("&Recompare"));
  toolbar_->addSeparator();
  acClose_ = add("acClose", tr("&Close"));
  acClose_->setShortcut(QKeySequence(Qt::Key_Escape));

  viewer_ = new TrmMyDiffViewer(this);
  viewer_->setEngine(&engine_);
  progress_ = new QProgressBar(this);
  progress_->setObjectName("pbCompare");
  progress_->setRange(0, 100);
  stop_ = new QPushButton(tr("Stop"), this);
  stop_->setObjectName("btnStop");
  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(2, 2, 2, 2);
  bottom->addWidget(progress_, 1);
  bottom->addWidget(stop_);
  progress_->hide();
  stop_->hide();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolbar_);
  layout->addWidget(viewer_, 1);
  layout->addLayout(bottom);

  connect(acFirst_, &QAction::triggered, viewer_, &TrmMyDiffViewer::First);
  connect(acLast_, &QAction::triggered, viewer_, &TrmMyDiffViewer::Last);
  connect(acNext_, &QAction::triggered, viewer_, &TrmMyDiffViewer::Next);
  connect(acPrev_, &QAction::triggered, viewer_, &TrmMyDiffViewer::Prev);
  connect(acRecompare_, &QAction::triggered, this, &TfmFileCompareResults::Recompare);
  connect(acClose_, &QAction::triggered, this, &QWidget::close);
  connect(stop_, &QPushButton::clicked, this, &TfmFileCompareResults::stop);
  connect(viewer_, &TrmMyDiffViewer::lineDoubleClicked, this, [this](int side, TrmDiffLine line) {
    sources_.JumpTo(side, line.LineNumber, host_);
  });
  TranslateWidget(this);
  // The captions' underlined letters work as on buttons: Alt with the letter.
  for (QAction* a : {acFirst_, acLast_, acNext_, acPrev_, acRecompare_, acClose_}) {
    // Runs after TranslateWidget, so the translated caption's letter is used: "&First" gives amp 0
    // and adds Alt+F. A caption without an ampersand, or ending in one, gets no extra key.
    const QString text = a->text();
    const qsizetype amp = text.indexOf('&');
    if (amp < 0 || amp + 1 >= text.size()) continue;
    QList<QKeySequence> keys = a->shortcuts();
    keys.append(QKeySequence(QStringLiteral("Alt+") + text.at(amp + 1).toUpper()));
    a->setShortcuts(keys);
  }
  readPlacement();
}

TfmFileCompareResults::~TfmFileCompareResults() {
  job_.reset();  // stops and waits for the comparison
  writePlacement();
  // viewer_ is a child widget deleted only after engine_ has been destroyed, so it is unregistered
  // from the engine first.
  viewer_->setEngine(nullptr);
  if (gInstance == this) gInstance = nullptr;
}

void TfmFileCompareResults::readPlacement() {
  TSafeRegistry reg;
  const QRect avail = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  // The default is the middle three quarters: on a 1920 by 1080 area at 0,0 it is 240,135 with
  // size 1440 by 810.
  QRect r(avail.left() + avail.width() / 8, avail.top() + avail.height() / 8, avail.width() * 3 / 4,
          avail.height() * 3 / 4);
  bool maximized = false;
  // Each stored value replaces its part of the default; a missing value keeps the default.
  if (reg.OpenKeyReadOnly(kCompareKey)) {
    r = QRect(reg.ReadIntDef("Left", r.left()), reg.ReadIntDef("Top", r.top()),
              reg.ReadIntDef("Width", r.width()), reg.ReadIntDef("Height", r.height()));
    maximized = reg.ReadBoolDef("Maximized", false);
  }
  // A stored rectangle lying wholly off the available area is replaced by the whole area.
  setGeometry(r.intersected(avail).isEmpty() ? avail : r);
  if (maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

void TfmFileCompareResults::writePlacement() {
  TSafeRegistry reg;
  if (!reg.OpenKey(kCompareKey, true)) return;
  // While maximized, normalGeometry() is the restored rectangle, so that is stored next to the
  // Maximized flag.
  const QRect r = normalGeometry().isValid() ? normalGeometry() : geometry();
  reg.WriteInteger("Left", r.left());
  reg.WriteInteger("Top", r.top());
  reg.WriteInteger("Width", r.width());
  reg.WriteInteger("Height", r.height());
  reg.WriteBool("Maximized", isMaximized());
}

void TfmFileCompareResults::Compare(TFileCompareInfo first, TFileCompareInfo second,
                                    const FileCompareValues& settings) {
  // Any running job is ended before the sources and settings it uses are replaced.
  stop();
  sources_.Set(std::move(first), std::move(second));
  settings_.Assign(settings);
  viewer_->setCaptions(QString::fromStdString(sources_.info(0).LabelText()),
                       QString::fromStdString(sources_.info(1).LabelText()));
  Recompare();
}

void TfmFileCompareResults::applySettings() {
  const EngineOptions e = EngineOptionsOf(settings_);
  engine_.SetDiffOptions(e.options);
  engine_.SetLineNumbers(e.lineNumbers);
  engine_.SetMatchDepth(e.matchDepth);
  engine_.SetIgnoredChars(e.ignoredChars);
  engine_.SetTabWidth(host_.tabWidth());
  viewer_->setSimpleMode(settings_.SimpleViewer);
  viewer_->setColors({ToQColor(settings_.ChangedTextColor), ToQColor(settings_.ChangedBGColor),
                      ToQColor(settings_.InsertedTextColor), ToQColor(settings_.InsertedBGColor),
                      ToQColor(settings_.DeletedTextColor), ToQColor(settings_.DeletedBGColor),
                      ToQColor(settings_.EmptyBGColor)});
  QFont font(QString::fromStdString(settings_.FontName));
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(std::max(1, int(settings_.FontSize)));
  viewer_->setViewerFont(font);
}

void TfmFileCompareResults::Recompare() {
  if (busy() || sources_.empty()) return;
  applySettings();
  if (sources_.Reconnect(host_)) {
    raise();
    activateWindow();
  }
  const std::optional<SourceText> first = sources_.Fetch(0, host_);
  // If either source cannot be fetched, no job starts and the window stays idle.
  if (!first) return;
  const std::optional<SourceText> second = sources_.Fetch(1, host_);
  if (!second) return;

  // Ids start at 1 and grow with each job, so current() tells the running job's reports apart from
  // those of a stopped or replaced one.
  job_ = std::make_unique<Job>(++jobCount_);
  setBusy(true);
  Job* job = job_.get();
  const std::uint64_t id = job->id;
  // current() is only called inside posted functions, on the window's thread, where stop() or
  // finish() may already have reset job_.
  auto current = [this, id] { return job_ && job_->id == id; };
  auto post = [this](auto fn) { QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection); };
  // The thread gets copies of both texts and of the engine settings, so beyond the Job and the
  // posts it shares nothing with the window.
  job->thread = std::thread([job, first = *first, second = *second, settings = engine_.Settings(),
                             post, current, this]() mutable {
    std::string texts[2] = {std::move(first.text), std::move(second.text)};
    const std::optional<std::string> files[2] = {first.file, second.file};
    for (int side = 0; side < 2; ++side) {
      // A side without a file name keeps the fetched text; a side with one is read from disk, and
      // the stop flag lets a long read end early.
      if (!files[side]) continue;
      CompareFileText read = ReadFileForCompare(*files[side], &job->stop);
      if (read.status != CompareReadStatus::Ok) {
        job->readStatus = read.status;
        job->failedFile = *files[side];
        // The first failed read is recorded and the other side is not read; the status check below
        // then skips ComputeDiff.
        break;
      }
      texts[side] = std::move(read.text);
    }
    if (job->readStatus == CompareReadStatus::Ok) {
      job->result = ComputeDiff(
          settings, std::move(texts[0]), std::move(texts[1]),
          [&](int percent) {
            post([this, current, percent] {
              if (current()) progress_->setValue(percent);
            });
          },
          &job->stop);
    }
    post([this, current] {
      // Here *job_ is this thread's own Job, since current() has just confirmed its id.
      if (current()) finish(*job_);
    });
  });
}

void TfmFileCompareResults::finish(Job& job) {
  // Moving job_ out makes busy() false while the reference stays valid, because done keeps the Job
  // alive until finish returns.
  std::unique_ptr<Job> done = std::move(job_);
  if (done->thread.joinable()) done->thread.join();
  setBusy(false);
  if (job.readStatus != CompareReadStatus::Ok) {
    // A read ended by the stop flag shows no error message.
    if (job.readStatus != CompareReadStatus::Stopped) {
      ShowErrorMessage(&host_.prompter(), MessageText(kMsgErrorOpening, {job.failedFile}));
    }
  } else if (job.result.Outcome == DiffOutcome::Completed) {
    engine_.Adopt(std::move(job.result));
  } else {
    // Any outcome other than Completed leaves the rows empty, and the viewer is told directly.
    engine_.Clear();
    viewer_->DiffRowsChanged(engine_);
  }
  emit comparisonEnded();
}

void TfmFileCompareResults::stop() {
  if (!job_) return;
  job_->stop = true;
  // Once job_ is empty, current() is false for every report still queued, so stale progress or
  // finish calls do nothing.
  std::unique_ptr<Job> done = std::move(job_);
  done.reset();  // waits for the thread, which ends soon
  setBusy(false);
  engine_.Clear();
  viewer_->DiffRowsChanged(engine_);
  emit comparisonEnded();
}

void TfmFileCompareResults::setBusy(bool on) {
  if (on) {
    setCursor(Qt::BusyCursor);
  } else {
    unsetCursor();
  }
  // Close stays enabled while busy; closing then ends the job through the destructor.
  for (QAction* a : {acFirst_, acLast_, acNext_, acPrev_, acRecompare_}) a->setEnabled(!on);
  progress_->setValue(0);
  progress_->setVisible(on);
  stop_->setVisible(on);
  // Lets pending events, such as painting the shown bar and busy cursor, run while user input
  // stays queued.
  if (on) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfmFileCompareResults::DocumentClosed(const Document* doc) { sources_.DocumentClosed(doc); }

void TfmFileCompareResults::FileLoaded(Document& doc) { sources_.FileLoaded(doc); }

}  // namespace qv
