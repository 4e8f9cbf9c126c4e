// The "Save As FTP" window's wiring: its fields reach the client, the upload runs on another
// thread while the window keeps answering, and the result is reported (scripted client).
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

#include "output/ftp_connections.h"
#include "output/ftp_upload.h"
#include "output/ui/ftp_window.h"
#include "platform/scripted_prompter.h"
#include "ui_test_env.h"

namespace fs = std::filesystem;

namespace {

// What the window told the client, and a gate that holds the transfer until the test opens it.
struct Seen {
  std::mutex mutex;
  std::string host, port, user, password, localFile, remotePath;
  bool binary = false, passive = false;
  int timeoutMs = 0;
  // storeThread records the thread that ran storeFile, so the test can show that the transfer left
  // the window's thread.
  QThread* storeThread = nullptr;
  // login() returns this value at once; the refused-login test sets it to false before the window
  // is opened.
  bool loginResult = true;
  // storing is set by the transfer thread and polled by the test, so it is atomic; it turns true
  // only after progress has been reported and the wait has begun.
  std::atomic<bool> storing{false};
  // release opens the gate; storeFile returns its value, so a gate never opened ends the transfer
  // after about 500 × 10 ms = 5 s with a failure.
  std::atomic<bool> release{false};
};

// ScriptedClient records what the window hands it into the shared Seen, and stores nothing: its
// storeFile reports half progress, then waits on the gate.
class ScriptedClient final : public qv::FtpClient {
 public:
  explicit ScriptedClient(Seen& seen) : seen_(seen) {}
  void setTarget(const std::string& host, const std::string& port, const std::string& user,
                 const std::string& password) override {
    std::lock_guard lock(seen_.mutex);
    seen_.host = host;
    seen_.port = port;
    seen_.user = user;
    seen_.password = password;
  }
  void setTimeoutMs(int ms) override { seen_.timeoutMs = ms; }
  void setPassive(bool on) override { seen_.passive = on; }
  void setBinary(bool on) override { seen_.binary = on; }
  // The firewall settings are accepted and dropped; none of the tests look at them.
  void setFirewall(int, const std::string&, const std::string&, const std::string&, const std::string&) override {}
  bool login() override { return seen_.loginResult; }
  bool storeFile(const std::string& localFile, const std::string& remotePath,
                 const std::function<bool(long long, long long)>& progress) override {
    {
      std::lock_guard lock(seen_.mutex);
      seen_.localFile = localFile;
      seen_.remotePath = remotePath;
      seen_.storeThread = QThread::currentThread();
    }
    // Reports 50 of 100 bytes before the wait; the window turns this into 54 on its bar, which the
    // first test checks. The callback's return value is ignored.
    progress(50, 100);
    seen_.storing = true;
    // Polls the gate every 10 ms, at most 500 times, so a test that never opens it cannot hang
    // forever.
    for (int i = 0; i < 500 && !seen_.release; ++i) QThread::msleep(10);
    return seen_.release.load();
  }
  void logout() override {}
  std::string lastError() const override { return {}; }

 private:
  // Held by reference: each test's local Seen must outlive every client the window's factory
  // makes.
  Seen& seen_;
};

// Child finds a named descendant of type T and aborts the run with qFatal when none exists, so a
// renamed widget fails loudly instead of being dereferenced as null.
template <class T>
T* Child(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(name);
  if (!c) qFatal("no %s", name);
  return c;
}

}  // namespace

class TestFtpWindow : public QObject {
  Q_OBJECT

  fs::path folder_;
  fs::path file_;

  // Opens an unparented window on a connection store kept in folder_, with a factory that binds
  // each new client to seen, and fills the form. The caller deletes it unless a successful upload
  // closes it.
  qv::TfmSaveAsFTP* open(Seen& seen, qv::Prompter& prompter) {
    auto* w = new qv::TfmSaveAsFTP(qv::FtpConnections(folder_), file_.string(), prompter,
                                   [&seen] { return std::make_unique<ScriptedClient>(seen); });
    w->show();
    Child<QLineEdit>(w, "edDesc")->setText("work");
    Child<QLineEdit>(w, "edHost")->setText("ftp.example.org");
    Child<QLineEdit>(w, "edPort")->setText("2121");
    Child<QLineEdit>(w, "edUser")->setText("anna");
    Child<QLineEdit>(w, "edPw")->setText("s3cret");
    // The subdirectory and the save-as name are joined into the remote path, here pub/doc.txt.
    Child<QLineEdit>(w, "edSubdir")->setText("pub");
    return w;
  }

 private slots:
  void initTestCase() {
    folder_ = fs::path(qv::test::UsePrivateDirs().path().toStdString()) / "ftp";
    fs::create_directories(folder_);
    file_ = folder_ / "doc.txt";
    std::ofstream(file_) << "text\n";
  }

  void fieldsReachTheClientAndTheTransferRunsOffTheWindowThread() {
    Seen seen;
    // No answers are queued, so any message the window shows fails the test.
    qv::ScriptedPrompter prompter([](const std::string& what) { QFAIL(what.c_str()); });
    // A QPointer, because a successful upload frees the window; w.isNull() then reports it.
    QPointer<qv::TfmSaveAsFTP> w = open(seen, prompter);
    QCOMPARE(Child<QLineEdit>(w, "edFile")->text(), QString::fromStdString(file_.string()));
    QCOMPARE(Child<QLineEdit>(w, "edSaveAs")->text(), QString("doc.txt"));
    Child<QRadioButton>(w, "rbBinary")->setChecked(true);
    // The spy is made before the click, so the single emission cannot be missed.
    QSignalSpy finished(w.data(), &qv::TfmSaveAsFTP::uploadFinished);
    QTest::mouseClick(Child<QPushButton>(w, "btnUpload"), Qt::LeftButton);

    // While the client is busy the window's thread is free: progress arrives, Upload is off.
    QTRY_VERIFY_WITH_TIMEOUT(seen.storing.load(), 5000);
    QVERIFY(w->uploading());
    // Half the bytes sent: 10 for the login, then 44 of the 89 the transfer counts for.
    QTRY_COMPARE(Child<QProgressBar>(w, "pbProgress")->value(), 54);
    QVERIFY(!Child<QPushButton>(w, "btnUpload")->isEnabled());
    QVERIFY(Child<QPushButton>(w, "btnCancelUpload")->isEnabled());
    {
      std::lock_guard lock(seen.mutex);
      // The store ran on a thread other than the test's, which is the window's thread.
      QVERIFY(seen.storeThread && seen.storeThread != QThread::currentThread());
      QCOMPARE(seen.host, std::string("ftp.example.org"));
      QCOMPARE(seen.port, std::string("2121"));
      QCOMPARE(seen.user, std::string("anna"));
      QCOMPARE(seen.password, std::string("s3cret"));
      QCOMPARE(seen.localFile, file_.string());
      QCOMPARE(seen.remotePath, std::string("pub/doc.txt"));
    }
    QVERIFY(seen.binary);
    // The test never sets passive or the timeout, so these values come from the window's own
    // defaults.
    QVERIFY(seen.passive);
    QCOMPARE(seen.timeoutMs, 10000);
    // Opening the gate lets storeFile return true.
    seen.release = true;

    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);
    QCOMPARE(finished.first().first().toInt(), static_cast<int>(qv::FtpUploadResult::Done));
    QTRY_VERIFY(w.isNull());  // a successful upload closes (and frees) the window
    // A fresh FtpConnections on the same folder reads what the window saved, which shows the
    // subdirectory was stored.
    const qv::LastFtp last = qv::FtpConnections(folder_).last();
    QCOMPARE(last.subdir, std::string("pub"));
  }

  void aRefusedLoginIsReportedAndTheWindowStays() {
    Seen seen;
    seen.loginResult = false;
    qv::ScriptedPrompter prompter([](const std::string& what) { QFAIL(what.c_str()); });
    // The login-failed message is answered once; pending() being 0 afterwards proves it was shown.
    prompter.answerMessage(qv::MsgResult::Ok, qv::kFtpLoginFailed);
    QPointer<qv::TfmSaveAsFTP> w = open(seen, prompter);
    QSignalSpy finished(w.data(), &qv::TfmSaveAsFTP::uploadFinished);
    QTest::mouseClick(Child<QPushButton>(w, "btnUpload"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);
    QCOMPARE(finished.first().first().toInt(), static_cast<int>(qv::FtpUploadResult::LoginFailed));
    QCOMPARE(prompter.pending(), std::size_t(0));
    // storeFile never ran: a refused login stops before any transfer.
    QVERIFY(!seen.storing.load());
    QVERIFY(!w.isNull() && w->isVisible());
    QCOMPARE(Child<QProgressBar>(w, "pbProgress")->value(), 0);
    QVERIFY(Child<QPushButton>(w, "btnUpload")->isEnabled());
    // The window stays open after a failure, so the test frees it.
    delete w.data();
  }

  void aBlankRequiredFieldStartsNothing() {
    Seen seen;
    qv::ScriptedPrompter prompter([](const std::string& what) { QFAIL(what.c_str()); });
    prompter.answerMessage(qv::MsgResult::Ok, qv::kFtpFieldBlank);
    QPointer<qv::TfmSaveAsFTP> w = open(seen, prompter);
    // Clearing the host leaves a required field blank.
    Child<QLineEdit>(w, "edHost")->clear();
    QTest::mouseClick(Child<QPushButton>(w, "btnUpload"), Qt::LeftButton);
    // The message is consumed during the click itself, so no waiting is needed.
    QCOMPARE(prompter.pending(), std::size_t(0));
    QVERIFY(!w->uploading());
    delete w.data();
  }
};

// The private directories are set up before the QApplication is built, which QTEST_MAIN would not
// allow.
int main(int argc, char** argv) {
  qv::test::UsePrivateDirs();
  QApplication app(argc, argv);
  TestFtpWindow test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_ftp_window.moc"
