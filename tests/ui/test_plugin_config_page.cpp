// The options dialog's Plugin Config page: every highlighter with its plug-ins checked as
// "plugcfg.ini" says, and Apply (not Cancel) writing the checks back.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "config/ui/options_dialog.h"
#include "highlight/highlighter_table.h"
#include "main_window_fixture.h"
#include "platform/folders.h"
#include "shell/ui/command_host.h"

namespace fs = std::filesystem;
using qv::TfmOptions;

namespace {

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Builds one string per row as the item text plus "=x" when checked or "=-" otherwise, so a whole
// list compares in one step, e.g. {"alpha=x", "beta=-"}.
QStringList Rows(QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i)
    out << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "=x" : "=-");
  return out;
}

}  // namespace

class TestPluginConfigPage : public QObject, qv::test::MainWindowFixture {
  Q_OBJECT

  fs::path config_;

  // The options dialog is opened by triggering acPreferences, and the check on ran afterwards can
  // only pass if the zero-delay timer fired while that trigger was still running, inside the
  // dialog's modal loop. The timer then finds the dialog as the active modal widget, turns to the
  // tsPluginConfig page and hands the dialog to work.
  void withOptions(const std::function<void(TfmOptions&)>& work) {
    bool ran = false;
    QTimer::singleShot(0, this, [&] {
      auto* d = qobject_cast<TfmOptions*>(QApplication::activeModalWidget());
      if (!d) return;
      ran = true;
      d->pages()->setCurrentWidget(d->findChild<QWidget*>("tsPluginConfig"));
      work(*d);
      // work may already have closed the dialog. If it is still open it is rejected, which is the
      // Cancel path that the first case relies on.
      if (d->isVisible()) d->reject();
    });
    window_->commands().action("acPreferences")->trigger();
    QVERIFY2(ran, "the options dialog did not open");
  }

 private slots:
  void initTestCase() {
    qv::test::UsePrivateDirs();
    config_ = fs::path(qv::AppDataDirectory()) / "plugcfg.ini";
    // Two plug-in folders; discovery only needs a library file's name.
    for (const char* name : {"alpha", "beta"}) {
      // The folder names alpha and beta become the page's plug-in rows, in that order, as the
      // expected Rows lists show.
      const fs::path dir = fs::path(qv::ApplicationDirectory()) / "plugins" / name;
      fs::create_directories(dir);
      std::ofstream(dir / "plgx.so") << "";
    }
  }
  void cleanupTestCase() { qv::ReleaseEnvOptions(); }
  void init() {
    makeCaseDir("plugcfg");
    installStrictPrompter();
    qv::EnvOptions().StartAction = 0;
  }
  void cleanup() { endCase(); }

  void pageShowsTheFileAndApplyWritesTheChecks() {
    start();
    const auto& entries = window_->highlighters().entries();
    const std::string first = entries.at(0).name;
    fs::create_directories(config_.parent_path());
    // The first highlighter's section enables alpha with "True" in mixed case. The HTML section
    // enables beta and also a "gone" plug-in that has no folder.
    std::ofstream(config_) << "[" << first << "]\nalpha=True\n[HTML]\nbeta=true\ngone=true\n";

    withOptions([&](TfmOptions& d) {
      QWidget* page = d.findChild<QWidget*>("tsPluginConfig");
      QVERIFY(page->isEnabled());
      auto* types = page->findChild<QComboBox*>("cbFtype");
      auto* plugs = page->findChild<QListWidget*>("clbPlugs");
      QCOMPARE(types->count(), static_cast<int>(entries.size()));
      QCOMPARE(types->currentText().toStdString(), first);  // no document: the first highlighter
      QCOMPARE(Rows(plugs), QStringList({"alpha=x", "beta=-"}));
      types->setCurrentText("HTML");
      // Changing the file type reloads the checks from that type's section: HTML has beta checked
      // and alpha not.
      QCOMPARE(Rows(plugs), QStringList({"alpha=-", "beta=x"}));

      // Cancel writes nothing.
      plugs->item(0)->setCheckState(Qt::Checked);
    });
    // After the first dialog is cancelled, the line for the plug-in that has no folder is still
    // there, so checking alpha in that dialog caused no rewrite.
    QVERIFY(ReadFile(config_).find("gone=true") != std::string::npos);

    withOptions([&](TfmOptions& d) {
      QWidget* page = d.findChild<QWidget*>("tsPluginConfig");
      auto* types = page->findChild<QComboBox*>("cbFtype");
      auto* plugs = page->findChild<QListWidget*>("clbPlugs");
      types->setCurrentText("HTML");
      QCOMPARE(Rows(plugs), QStringList({"alpha=-", "beta=x"}));
      // Alpha is checked on HTML, then the type switches to the first highlighter and alpha is
      // unchecked there. The expected file shows that the HTML check survived the switch, that a
      // section with nothing checked is left out, and that the "gone" entry is dropped.
      plugs->item(0)->setCheckState(Qt::Checked);
      types->setCurrentIndex(0);
      plugs->item(0)->setCheckState(Qt::Unchecked);
      d.findChild<QAbstractButton*>("btnApply")->click();
    });
    std::string written = ReadFile(config_);
    // The page may write CRLF line breaks, so they are removed before the exact comparison.
    std::erase(written, '\r');
    QCOMPARE(written, std::string("[HTML]\nalpha=true\nbeta=true\n"));
  }
};

QTEST_MAIN(TestPluginConfigPage)
#include "test_plugin_config_page.moc"
